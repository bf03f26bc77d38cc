// Runs inside island.js before the program: the credential store's side in the page.
//
// Secrets live in IndexedDB ("island-credentials"): each record is the secret encrypted with
// AES-GCM (a fresh 96-bit nonce per write, the secret's name as additional data, so a record
// cannot be passed off under another name), under one key that the browser generated as
// non-extractable: it is stored as a CryptoKey that scripts can use but never read. They are
// decrypted into memory before main() runs, so the program's reads answer at once; each write
// is encrypted and stored in order right after it. Without IndexedDB or WebCrypto (a page not
// served from a secure origin) the store keeps nothing rather than keep it in the clear.
(function () {
  var DB_NAME = 'island-credentials';
  var KEYS = 'keys';
  var SECRETS = 'secrets';
  var KEY_ID = 'main';

  var store = {
    values: new Map(),
    ready: false,
    error: '',
    db: null,
    key: null,
    queue: Promise.resolve(),
    set: function (name, value) {
      store.values.set(name, value);
      store.enqueue(function () {
        var iv = crypto.getRandomValues(new Uint8Array(12));
        return crypto.subtle
          .encrypt({ name: 'AES-GCM', iv: iv, additionalData: encode(name) }, store.key, encode(value))
          .then(function (data) {
            return request(store.db.transaction(SECRETS, 'readwrite').objectStore(SECRETS).put({ iv: iv, data: data }, name));
          });
      });
    },
    remove: function (name) {
      store.values.delete(name);
      store.enqueue(function () {
        return request(store.db.transaction(SECRETS, 'readwrite').objectStore(SECRETS).delete(name));
      });
    },
    // Writes reach IndexedDB in the order they were made.
    enqueue: function (write) {
      store.queue = store.queue.then(write).catch(function (e) {
        console.warn('island: a secret could not be stored: ' + (e && e.message ? e.message : e));
      });
    },
  };
  Module['islandCredentials'] = store;

  function encode(text) {
    return new TextEncoder().encode(text);
  }

  function request(r) {
    return new Promise(function (resolve, reject) {
      r.onsuccess = function () {
        resolve(r.result);
      };
      r.onerror = function () {
        reject(r.error);
      };
    });
  }

  function openDatabase() {
    return new Promise(function (resolve, reject) {
      var r = indexedDB.open(DB_NAME, 1);
      r.onupgradeneeded = function () {
        r.result.createObjectStore(KEYS);
        r.result.createObjectStore(SECRETS);
      };
      r.onsuccess = function () {
        resolve(r.result);
      };
      r.onerror = function () {
        reject(r.error);
      };
      r.onblocked = function () {
        reject(new Error('the credential database is blocked by another tab'));
      };
    });
  }

  function loadKey(db) {
    return request(db.transaction(KEYS).objectStore(KEYS).get(KEY_ID)).then(function (key) {
      if (key) return key;
      return crypto.subtle
        .generateKey({ name: 'AES-GCM', length: 256 }, false, ['encrypt', 'decrypt'])
        .then(function (made) {
          return request(db.transaction(KEYS, 'readwrite').objectStore(KEYS).add(made, KEY_ID)).then(
            function () {
              return made;
            },
            // Another tab made one at the same moment: use that one.
            function () {
              return request(db.transaction(KEYS).objectStore(KEYS).get(KEY_ID));
            }
          );
        });
    });
  }

  function loadSecrets(db, key) {
    var secrets = db.transaction(SECRETS).objectStore(SECRETS);
    return Promise.all([request(secrets.getAllKeys()), request(secrets.getAll())]).then(function (both) {
      var names = both[0];
      var records = both[1];
      return Promise.all(
        names.map(function (name, i) {
          var record = records[i];
          return crypto.subtle
            .decrypt({ name: 'AES-GCM', iv: record.iv, additionalData: encode(String(name)) }, key, record.data)
            .then(
              function (plain) {
                store.values.set(String(name), new TextDecoder().decode(plain));
              },
              // A record this key cannot open reads as missing; it is left where it is.
              function () {
                console.warn('island: the stored secret "' + name + '" cannot be read and is ignored');
              }
            );
        })
      );
    });
  }

  Module['preRun'] = Module['preRun'] || [];
  if (typeof Module['preRun'] === 'function') Module['preRun'] = [Module['preRun']];
  Module['preRun'].push(function () {
    if (typeof indexedDB === 'undefined' || typeof crypto === 'undefined' || !crypto.subtle) {
      store.error = 'no IndexedDB or WebCrypto here: secrets are not kept';
      return;
    }
    addRunDependency('island-credentials');
    openDatabase()
      .then(function (db) {
        store.db = db;
        return loadKey(db);
      })
      .then(function (key) {
        store.key = key;
        return loadSecrets(store.db, key);
      })
      .then(
        function () {
          store.ready = true;
        },
        function (e) {
          store.error = 'secrets are not kept: ' + (e && e.message ? e.message : e);
          console.warn('island: ' + store.error);
        }
      )
      .then(function () {
        removeRunDependency('island-credentials');
      });
  });
})();
