/*
 * Turns JSON scene and template text into trees of dormant game objects and wakes the scene's
 * trees only after the checks have passed. Building creates the objects, reads plain component
 * values and records each block of fields as a layer. Commit then builds the template trees still
 * lacking, resolves references, checks requirements, registers templates and awakens the roots.
 * References wait until then because they may name objects built later. Layers point into parsed
 * documents and contexts, so both must stay in place until the build ends. Bad input is thrown as
 * SceneError, and the destructor removes the trees of a build that was not committed.
 */
#include "engine/scene_io/SceneBuild.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/JsonValues.h"
#include "engine/scene_io/SceneError.h"

namespace engine {

using nlohmann::json;

namespace {

// Deeper JSON than this is no hand-made scene; refusing it keeps the recursive parts of the
// loader (and of copying blobs) far from the stack's limit.
constexpr int kMaxJsonDepth = 512;

// Thrown out of the parser callback to abandon a parse at once. It does not derive from
// json::exception, so Parse can catch it apart from the library's own errors.
struct TooDeep {};

// The closed set of keys an object node may have. ReadHeader refuses others, so a mistyped key is
// reported instead of ignored; its message spells the list out again and has to change with this
// one.
constexpr std::array<std::string_view, 9> kObjectKeys = {
    "name", "tag", "active", "position", "rotation", "scale", "components", "children", "template"};
constexpr std::array<std::string_view, 4> kSceneKeys = {"objects", "base", "overrides", "remove"};
// "object" holds the path of the object to change. "name" and "template" are absent, so an
// override can neither rename an object nor swap its template.
constexpr std::array<std::string_view, 8> kOverrideKeys = {
    "object", "tag", "active", "position", "rotation", "scale", "components", "children"};

template <size_t N>
bool OneOf(const std::array<std::string_view, N>& keys, std::string_view key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// "Room" and "Door" give "Room/Door"; an empty parent gives just "Door", with no leading slash.
// Paths in "overrides" and "remove" are compared with this exact form.
std::string JoinPath(const std::string& parent, std::string_view name) {
  return parent.empty() ? std::string(name) : parent + "/" + std::string(name);
}

std::string At(const std::string& file, const std::string& objectPath) {
  return file + ": object \"" + objectPath + "\"";
}

// Being noreturn, it lets callers test for a bad value, call this and go on to use the value
// without an else branch.
[[noreturn]] void FailAt(const std::string& file, const std::string& objectPath,
                         const std::string& what) {
  throw SceneError(At(file, objectPath) + ": " + what);
}

// Levenshtein distance ignoring case, kept in a single row instead of a full table. "Ligth"
// against "Light" is 2, since two swapped letters count as two substitutions.
size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    // The value up and to the left of the cell being computed. It has to be saved, because row[j -
    // 1] has already been overwritten with the current line's value.
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t up = row[j];
      const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = up;
    }
  }
  return row[b.size()];
}

// Registered names a typo is likely to have meant, closest first.
std::string CloseNames(std::string_view typed) {
  // Longer names allow more slips, but short ones still get two: 5 letters give max(2, 1) = 2 and
  // 12 letters give max(2, 4) = 4.
  const size_t limit = std::max<size_t>(2, typed.size() / 3);
  std::vector<std::pair<size_t, std::string>> close;
  for (std::string& name : ComponentRegistry::Global().Names()) {
    const size_t d = EditDistance(typed, name);
    if (d <= limit) close.emplace_back(d, std::move(name));
  }
  // Pairs compare by distance first and then by name, so equally close names come out in
  // alphabetical order and the three shown do not depend on the registry's order.
  std::sort(close.begin(), close.end());
  std::string out;
  for (size_t i = 0; i < close.size() && i < 3; ++i) out += (i ? ", " : "") + close[i].second;
  return out.empty() ? "" : " (close names: " + out + ")";
}

// Why `name` cannot be a file name below an assets directory (`what` says what it names).
std::optional<std::string> CheckFileName(std::string_view what, std::string_view name) {
  // Nothing in it may climb out of that directory or name a hidden file.
  const bool ok =
      !name.empty() && name.front() != '.' && std::all_of(name.begin(), name.end(), [](char c) {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // may hold for bytes above 127. The slash is not accepted, so a name that passes is a
        // single path component.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
      });
  if (ok) return std::nullopt;
  return std::string(what) + " \"" + std::string(name) +
         "\": expected letters, digits, '_', '-' and '.' (not first)";
}

// Returns null when the node has no "components" key, which callers treat as an empty list.
// Otherwise the pointer leads into the node's document and is valid only as long as that is.
const json* ComponentList(const json& node, const std::string& file, const std::string& path) {
  const auto list = node.find("components");
  if (list == node.end()) return nullptr;
  if (!list->is_array()) {
    FailAt(file, path,
           "key \"components\": expected an array, found " + JsonFieldReader::Found(*list));
  }
  return &*list;
}

// The type of component entry #`index`, checked.
const std::string& EntryType(const json& entry, size_t index, const std::string& file,
                             const std::string& path) {
  const std::string which = "component #" + std::to_string(index);
  if (!entry.is_object())
    FailAt(file, path, which + ": expected an object, found " + JsonFieldReader::Found(entry));
  const auto type = entry.find("type");
  if (type == entry.end()) FailAt(file, path, which + ": missing key \"type\"");
  if (!type->is_string()) {
    FailAt(file, path,
           which + ": key \"type\": expected a component type name, found " +
               JsonFieldReader::Found(*type));
  }
  // A reference into the document, not a copy: BuildComponents stores its address for as long as
  // it matches overrides, and in pending_ beyond that.
  return type->get_ref<const std::string&>();
}

// The array at `key` of a scene file's root, or null when it has none.
const json* ArrayAt(const json& root, const char* key, const std::string& file,
                    std::string_view expected) {
  const auto it = root.find(key);
  if (it == root.end()) return nullptr;
  if (!it->is_array()) {
    throw SceneError(file + ": key \"" + key + "\": expected " + std::string(expected) +
                     ", found " + JsonFieldReader::Found(*it));
  }
  return &*it;
}

// "replaces" belongs to a scene changing its base's component; anywhere else it is a mistake.
void RefuseReplaces(const json& entry, const std::string& type, const std::string& file,
                    const std::string& path, const char* why) {
  if (entry.contains("replaces"))
    FailAt(file, path, "component " + type + ": key \"replaces\": " + why);
}

// Reports failure through `ok` because callers word the error differently. An empty file that
// opens is a success with empty text, and the parser then refuses it.
std::string ReadFile(const std::filesystem::path& file, bool& ok) {
  std::ifstream in(file, std::ios::binary);
  ok = static_cast<bool>(in);
  if (!ok) return {};
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ok = !in.bad();
  return text;
}

}  // namespace

// The directory should be given without a trailing slash: scenes and JSON assets are found through
// its parent_path(), and the parent of "assets/templates/" is "assets/templates", not "assets".
// The scene is still used in the destructor, so it must outlive this object.
SceneBuild::SceneBuild(Scene& scene, std::filesystem::path templatesDir)
    : scene_(scene), templatesDir_(std::move(templatesDir)) {}

SceneBuild::~SceneBuild() {
  // committed_ is set only after references and requirements have been checked, so an exception
  // before that point leads to the cleanup below. Listing parentless objects is enough, as
  // children go with their trees.
  if (committed_) return;
  // Nothing here ever woke, so no hook runs; the trees go at the end of the frame, like
  // everything the engine destroys.
  for (auto it = builtRoots_.rbegin(); it != builtRoots_.rend(); ++it) scene_.Destroy(*it);
}

json SceneBuild::Parse(std::string_view text, const std::string& file) {
  // The parser calls this as it goes, so nesting that is too deep stops the parse before the whole
  // tree exists. Returning true keeps the value just parsed.
  const json::parser_callback_t guard = [](int depth, json::parse_event_t, json&) {
    if (depth > kMaxJsonDepth) throw TooDeep{};
    return true;
  };
  try {
    return json::parse(text.begin(), text.end(), guard, /*allow_exceptions=*/true,
                       /*ignore_comments=*/true);
  } catch (const json::parse_error& e) {
    // nlohmann's text reads "[json.exception.parse_error.101] parse error at line 3, column 5:
    // ...".
    std::string what = e.what();
    const size_t at = what.find("parse error");
    what =
        at == std::string::npos ? what : what.substr(at + std::string_view("parse error").size());
    if (!what.empty() && what.front() == ' ') what.erase(0, 1);
    throw SceneError(file + ": bad JSON " + what);
  } catch (const json::exception& e) {
    // A number too large for a double ("1e999") comes as out_of_range, without a position.
    std::string what = e.what();
    // Cuts the bracketed exception id and keeps the text after it. This handler must stay below
    // the one for parse_error, which derives from json::exception and would otherwise be caught
    // here.
    const size_t at = what.find("] ");
    throw SceneError(file +
                     ": bad JSON: " + (at == std::string::npos ? what : what.substr(at + 2)));
  } catch (const TooDeep&) {
    throw SceneError(file + ": bad JSON: nested deeper than " + std::to_string(kMaxJsonDepth) +
                     " levels");
  }
}

// Returns nothing for a usable name and the problem's text for a bad one, so each caller can add
// the file, object or field it knows about.
std::optional<std::string> SceneBuild::CheckTemplateName(std::string_view name) {
  return CheckFileName("template name", name);
}

std::optional<std::string> SceneBuild::CheckAssetName(std::string_view name) {
  // Each part becomes a directory or file name under the assets: none may climb out.
  bool ok = !name.empty();
  // Checks one part per round. "animators/Humanoid" yields "animators" (0 to 9), then "Humanoid"
  // (10 to 18), and ends with from = 19. The test is <= so that a trailing slash still produces
  // one last, empty part, which is refused; a doubled slash fails the same way.
  for (size_t from = 0; ok && from <= name.size();) {
    const size_t slash = std::min(name.find('/', from), name.size());
    ok = !CheckTemplateName(name.substr(from, slash - from));
    from = slash + 1;
  }
  if (ok) return std::nullopt;
  return "asset name \"" + std::string(name) +
         "\": expected names of letters, digits, '_', '-' and '.' (not first), joined by '/'";
}

// --- Building ------------------------------------------------------------------------------

void SceneBuild::BuildScene(std::string_view text, std::string file) {
  // Names of the base scenes being built right now, outermost first, used to detect scenes based
  // on each other.
  std::vector<std::string> bases;
  BuildSceneFile(text, std::move(file), {}, bases);
}

// A scene based on another builds that one's objects first, with its changes to them (and the
// changes of the scenes based on it in turn), then its own objects after them.
void SceneBuild::BuildSceneFile(std::string_view text, std::string file,
                                std::vector<SceneChanges*> later, std::vector<std::string>& bases) {
  // This reference, and pointers to the context kept in layers and changes, stay in use while
  // further contexts are added, so contexts_ must not move its elements as it grows. The same
  // holds for sceneDocs_ and changes_.
  Context& context =
      contexts_.emplace_back(Context{std::move(file), false, nullptr, std::move(later)});
  // The document must outlive the build: layers point into it until references resolve.
  const json& root = sceneDocs_.emplace_back(Parse(text, context.file));
  if (!root.is_object()) {
    throw SceneError(context.file + ": expected an object with \"objects\", found " +
                     JsonFieldReader::Found(root));
  }
  for (const auto& [key, value] : root.items()) {
    if (!OneOf(kSceneKeys, key)) {
      throw SceneError(context.file + ": unknown key \"" + key +
                       "\" (expected objects, base, overrides or remove)");
    }
  }
  const auto base = root.find("base");
  if (base != root.end()) {
    // The changes are read before the base is built, because TakeChanges applies them while the
    // base's objects are being made.
    SceneChanges& changes = changes_.emplace_back(ReadChanges(root, context));
    BuildBase(*base, context, changes, bases);
  } else {
    for (const char* key : {"overrides", "remove"}) {
      if (root.contains(key))
        throw SceneError(context.file + ": key \"" + key +
                         "\": only a scene with a \"base\" has it");
    }
  }
  const json* objects = ArrayAt(root, "objects", context.file, "an array");
  if (!objects) {
    // A scene with a base may consist of changes alone; without a base, "objects" is required,
    // though the array may be empty.
    if (base != root.end()) return;
    throw SceneError(context.file + ": missing key \"objects\"");
  }
  // Names of the templates being expanded around the current object. It starts empty, as a scene
  // file is not inside any template.
  std::vector<std::string> chain;
  for (size_t i = 0; i < objects->size(); ++i)
    BuildObject((*objects)[i], nullptr, context, "", i, "", chain);
}

// A base is one of the scenes beside the templates: "characters" is
// <assets>/scenes/characters.json when the templates are <assets>/templates.
void SceneBuild::BuildBase(const json& name, Context& context, SceneChanges& changes,
                           std::vector<std::string>& bases) {
  const std::string& file = context.file;
  if (!name.is_string()) {
    throw SceneError(file + ": key \"base\": expected a scene name, found " +
                     JsonFieldReader::Found(name));
  }
  const std::string& baseName = name.get_ref<const std::string&>();
  if (auto bad = CheckFileName("scene name", baseName))
    throw SceneError(file + ": key \"base\": " + *bad);
  // The file given to BuildScene is not in the list, so a loop through it is noticed one round
  // later. If A is based on B and B on A, the list grows to B, A and the second B is refused with
  // "B -> A -> B".
  if (std::find(bases.begin(), bases.end(), baseName) != bases.end()) {
    std::string cycle;
    for (const std::string& n : bases) cycle += n + " -> ";
    throw SceneError(file + ": key \"base\": scenes based on each other: " + cycle + baseName);
  }
  const std::filesystem::path baseFile =
      templatesDir_.parent_path() / "scenes" / (baseName + ".json");
  // The overload taking an error code does not throw, so a path that cannot be examined is
  // reported as a missing file, in the loader's own words.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(baseFile, ec)) {
    throw SceneError(file + ": key \"base\": scene \"" + baseName + "\": no file " +
                     baseFile.string());
  }
  bool ok = false;
  const std::string text = ReadFile(baseFile, ok);
  if (!ok) throw SceneError(file + ": key \"base\": " + baseFile.string() + " cannot be read");

  changes.base = baseName;
  std::vector<SceneChanges*> later = context.changes;
  // Changes nearest the base go first, so scenes further out have the last word. With C based on B
  // and B on A, the objects of A see B's changes and then C's.
  later.insert(later.begin(), &changes);
  bases.push_back(baseName);
  BuildSceneFile(text, baseFile.string(), std::move(later), bases);
  bases.pop_back();
  // Checked before this scene's own objects are made: its changes are meant for the base,
  // including objects that come from the base's own base.
  CheckAllMet(changes);
}

SceneBuild::SceneChanges SceneBuild::ReadChanges(const json& root, Context& context) const {
  SceneChanges changes{&context, {}, {}, {}};
  const std::string& file = context.file;
  // byPath stores a position rather than a pointer because the list still grows. The position is
  // taken before push_back, so size() is the index the new element is about to get. One map serves
  // both arrays, so an object cannot be removed and overridden by the same scene.
  auto add = [&](const std::string& path, const json* node) {
    if (!changes.byPath.emplace(path, changes.list.size()).second)
      FailAt(file, path, "named twice in \"remove\" and \"overrides\" (each object once)");
    changes.list.push_back(Change{path, node});
  };
  if (const json* remove = ArrayAt(root, "remove", file, "an array of object paths")) {
    for (size_t i = 0; i < remove->size(); ++i) {
      const json& path = (*remove)[i];
      if (!path.is_string() || path.get_ref<const std::string&>().empty()) {
        throw SceneError(file + ": key \"remove\", item #" + std::to_string(i) +
                         ": expected an object path, found " + JsonFieldReader::Found(path));
      }
      // A null node is what marks a change as a removal, here and in TakeChanges.
      add(path.get_ref<const std::string&>(), nullptr);
    }
  }
  if (const json* overrides = ArrayAt(root, "overrides", file, "an array")) {
    for (size_t i = 0; i < overrides->size(); ++i) {
      const json& entry = (*overrides)[i];
      const std::string which = file + ": override #" + std::to_string(i);
      if (!entry.is_object())
        throw SceneError(which + ": expected an object, found " + JsonFieldReader::Found(entry));
      const auto object = entry.find("object");
      if (object == entry.end()) throw SceneError(which + ": missing key \"object\"");
      if (!object->is_string() || object->get_ref<const std::string&>().empty()) {
        throw SceneError(which + ": key \"object\": expected an object path, found " +
                         JsonFieldReader::Found(*object));
      }
      const std::string& path = object->get_ref<const std::string&>();
      for (const auto& [key, value] : entry.items()) {
        if (!OneOf(kOverrideKeys, key)) {
          FailAt(file, path,
                 "unknown key \"" + key +
                     "\" in an override (expected object, tag, active, position, rotation, "
                     "scale, components or children)");
        }
      }
      // Points into the scene's document, which sceneDocs_ keeps, so no JSON is copied.
      add(path, &entry);
    }
  }
  return changes;
}

// A change that matched nothing is an error, so a renamed object in the base is noticed. This
// includes changes below a removed object: with "Room" removed, an override of "Room/Door" is
// never met, because the children of "Room" are not built.
void SceneBuild::CheckAllMet(const SceneChanges& changes) {
  for (const Change& change : changes.list) {
    if (change.met) continue;
    FailAt(changes.context->file, change.path,
           "the base scene \"" + changes.base + "\" has no such object to " +
               (change.node ? "override" : "remove"));
  }
}

// Returns true when the object is to be left out. Otherwise it appends the overrides for this path
// in the order they must be applied, innermost scene first, and marks each as met for CheckAllMet.
bool SceneBuild::TakeChanges(const Context& context, const std::string& path,
                             std::vector<Override>& overrides) {
  for (SceneChanges* changes : context.changes) {
    const auto it = changes->byPath.find(path);
    if (it == changes->byPath.end()) continue;
    Change& change = changes->list[it->second];
    if (change.met) continue;  // an earlier sibling of the same name took it
    change.met = true;
    // Once removed, the object is not there for the scenes further out either.
    if (!change.node) return true;
    overrides.push_back({change.node, changes->context});
  }
  return false;
}

// Looks in the scene first and then among the trees of this build, which the scene does not know
// until Commit.
GameObject* SceneBuild::KnownTemplate(std::string_view name) const {
  if (GameObject* root = scene_.FindTemplate(name)) return root;
  for (const auto& [n, root] : newTemplates_)
    if (n == name) return root;
  return nullptr;
}

// Builds a template on its own. The tree stays dormant and is registered only by Commit. Errors
// here carry no object or field, since no component is being read.
GameObject* SceneBuild::BuildTemplate(std::string_view name) {
  if (auto bad = CheckTemplateName(name)) throw SceneError(*bad);
  if (GameObject* root = KnownTemplate(name)) return root;
  const std::string key(name);
  const TemplateDoc* doc = Doc(key);
  if (!doc)
    throw SceneError("template \"" + key + "\": no file " +
                     (templatesDir_ / (key + ".json")).string());
  return BuildTemplateTree(key, *doc);
}

GameObject* SceneBuild::BuildTemplateTree(const std::string& name, const TemplateDoc& doc) {
  Context& context = contexts_.emplace_back(Context{doc.file, true, nullptr, {}});
  // The chain starts with the template's own name, so a template that contains an instance of
  // itself is caught on the first occurrence.
  std::vector<std::string> chain{name};
  // The name waits here until BuildPlainObject creates the tree's parentless object. That may
  // happen several templates down, when the root is itself an instance of another template.
  const std::string outer = std::exchange(rootTemplateName_, name);
  GameObject* root = BuildObject(doc.root, nullptr, context, "", 0, name, chain);
  rootTemplateName_ = outer;
  return root;
}

// Reads each template file at most once per successful load. Null means there is no such file; an
// unreadable or malformed one throws. Layers keep pointers into the returned document, so entries
// must stay in docs_ until the build is over.
const SceneBuild::TemplateDoc* SceneBuild::Doc(const std::string& name) {
  if (auto it = docs_.find(name); it != docs_.end()) return &it->second;
  const std::filesystem::path file = templatesDir_ / (name + ".json");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
  bool ok = false;
  const std::string text = ReadFile(file, ok);
  if (!ok) throw SceneError(file.string() + ": cannot be read");
  json root = Parse(text, file.string());
  return &docs_.emplace(name, TemplateDoc{file.string(), std::move(root)}).first->second;
}

// JSON assets sit beside the templates directory: "animators/Humanoid" is
// <assets>/animators/Humanoid.json when the templates are <assets>/templates.
json SceneBuild::FindJsonAsset(std::string_view name, std::string_view field) {
  // Fail describes the component and layer being read, so this may be called only while a
  // component is reading its fields.
  if (auto bad = CheckAssetName(name)) Fail(field, *bad);
  // Callers get a copy, so changing the result leaves the cached asset as it was.
  if (auto it = jsonAssets_.find(name); it != jsonAssets_.end()) return it->second;
  const std::filesystem::path file = templatesDir_.parent_path() / (std::string(name) + ".json");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec))
    Fail(field, "asset \"" + std::string(name) + "\": no file " + file.string());
  bool ok = false;
  const std::string text = ReadFile(file, ok);
  if (!ok) Fail(field, "asset \"" + std::string(name) + "\": " + file.string() + " cannot be read");
  return jsonAssets_.emplace(std::string(name), Parse(text, file.string())).first->second;
}

GameObject* SceneBuild::BuildObject(const json& node, Transform* parent, Context& context,
                                    const std::string& parentPath, size_t index,
                                    std::string_view defaultName, std::vector<std::string>& chain) {
  // The header comes first because the steps below need the object's path, both to find changes
  // and to name the object in errors.
  const ObjectHeader header = ReadHeader(node, context.file, parentPath, index, defaultName);
  std::vector<Override> overrides;
  // Objects that come from a template's text cannot be addressed by a scene's changes; only those
  // written in scene files can. Returning here skips the children as well, so a removal takes the
  // whole subtree.
  if (!context.isTemplate && TakeChanges(context, header.path, overrides)) return nullptr;
  GameObject* go = header.templateName ? BuildInstance(header, parent, context.file, chain)
                                       : BuildPlainObject(header.name, parent);
  // The first object finished in a template context is its root, and FindObject starts from it. It
  // is set before this object's children are built, so none of them can take its place.
  if (context.isTemplate && !context.base) context.base = go;
  ApplyPlacement(*go, node, context.file, header.path);
  // Overrides come after the object's own values and replace only the keys they name. Passing the
  // override's own file makes an error point at the scene that wrote it.
  for (const Override& o : overrides) ApplyPlacement(*go, *o.node, o.context->file, header.path);
  BuildComponents(*go, header, context, overrides);
  BuildChildren(*go, node, header.path, context, chain);
  // Children added by an override are built in that override's context. Scenes further out can
  // therefore change or remove them, and their errors name the right file.
  for (const Override& o : overrides) BuildChildren(*go, *o.node, header.path, *o.context, chain);
  return go;
}

SceneBuild::ObjectHeader SceneBuild::ReadHeader(const json& node, const std::string& file,
                                                const std::string& parentPath, size_t index,
                                                std::string_view defaultName) const {
  // Stands in until the name is known: the third unnamed child of "Room" is reported as "Room/#2".
  std::string path = JoinPath(parentPath, "#" + std::to_string(index));
  if (!node.is_object())
    FailAt(file, path, "expected an object, found " + JsonFieldReader::Found(node));

  ObjectHeader header{node, {}, {}};
  const auto nameIt = node.find("name");
  const auto templateIt = node.find("template");
  if (templateIt != node.end()) {
    if (!templateIt->is_string()) {
      FailAt(file, path,
             "key \"template\": expected a template name, found " +
                 JsonFieldReader::Found(*templateIt));
    }
    header.templateName = &templateIt->get_ref<const std::string&>();
  }
  // The order of preference is the node's own "name", then the name of the template it instances,
  // then the caller's default. Only a template's root gets a non-empty default.
  header.name = defaultName;
  header.named = nameIt != node.end();
  if (header.named) {
    if (!nameIt->is_string())
      FailAt(file, path,
             "key \"name\": expected a string, found " + JsonFieldReader::Found(*nameIt));
    header.name = nameIt->get<std::string>();
  } else if (header.templateName) {
    // This goes into the path used by messages and changes. BuildInstance renames the object only
    // when the node has a "name" of its own.
    header.name = *header.templateName;
  }
  if (!header.named && header.name.empty()) FailAt(file, path, "missing key \"name\"");
  header.path = JoinPath(parentPath, header.name);

  // Left until the path is known, so that the message can give the object's real name instead of
  // its number.
  for (const auto& [key, value] : node.items()) {
    if (std::find(kObjectKeys.begin(), kObjectKeys.end(), key) == kObjectKeys.end()) {
      FailAt(file, header.path,
             "unknown key \"" + key +
                 "\" (expected name, tag, active, position, rotation, scale, components, "
                 "children or template)");
    }
  }
  return header;
}

GameObject* SceneBuild::BuildInstance(const ObjectHeader& header, Transform* parent,
                                      const std::string& file, std::vector<std::string>& chain) {
  const std::string templateName = *header.templateName;
  if (auto bad = CheckTemplateName(templateName))
    FailAt(file, header.path, "key \"template\": " + *bad);
  // Without this test two templates containing each other would expand forever. If A holds an
  // instance of B and B one of A, the chain is A, B when A comes up again, and the message shows
  // "A -> B -> A".
  if (std::find(chain.begin(), chain.end(), templateName) != chain.end()) {
    std::string cycle;
    for (const std::string& n : chain) cycle += n + " -> ";
    FailAt(file, header.path, "template cycle: " + cycle + templateName);
  }
  const TemplateDoc* doc = Doc(templateName);
  if (!doc) {
    FailAt(file, header.path,
           "template \"" + templateName + "\": no file " +
               (templatesDir_ / (templateName + ".json")).string());
  }
  // An instance is built from the template's own text, so its references point inside the
  // instance; the template's dormant tree is made too, for the game to clone.
  Context& inner = contexts_.emplace_back(Context{doc->file, true, nullptr, {}});
  chain.push_back(templateName);
  GameObject* go = BuildObject(doc->root, parent, inner, "", 0, templateName, chain);
  chain.pop_back();
  // May hold the same name many times; Commit skips those that already have a tree.
  instanced_.push_back(templateName);
  if (header.named) go->SetName(header.name);
  return go;
}

// Objects are created dormant and stay so until Commit. A parentless one is noted for the
// destructor and counted either as a template's root or as a scene root.
GameObject* SceneBuild::BuildPlainObject(const std::string& name, Transform* parent) {
  GameObject* go = scene_.CreateDormantObject(name, parent);
  if (!parent) {
    builtRoots_.push_back(go);
    if (!rootTemplateName_.empty()) {
      // Recorded before any component is read, so a field naming this same template finds the tree
      // under construction instead of building it again without end. Taking the name also clears
      // it, so it is used for one object only.
      newTemplates_.emplace_back(std::exchange(rootTemplateName_, std::string()), go);
    } else {
      sceneRoots_.push_back(go);
    }
  }
  return go;
}

// Keys that are missing leave the object as it is, which is what makes stacking work. If a
// template sets a position and its instance only a rotation, the template's position remains.
void SceneBuild::ApplyPlacement(GameObject& go, const json& node, const std::string& file,
                                const std::string& path) {
  auto vec3 = [&](const char* key, auto apply) {
    const auto it = node.find(key);
    if (it == node.end()) return;
    float f[3];
    if (!JsonValues::ReadFloats(*it, 3, f)) {
      FailAt(file, path,
             std::string("key \"") + key + "\": expected an array of 3 numbers, found " +
                 JsonFieldReader::Found(*it));
    }
    apply(glm::vec3(f[0], f[1], f[2]));
  };
  if (const auto it = node.find("tag"); it != node.end()) {
    if (!it->is_string())
      FailAt(file, path, "key \"tag\": expected a string, found " + JsonFieldReader::Found(*it));
    go.SetTag(it->get<std::string>());
  }
  if (const auto it = node.find("active"); it != node.end()) {
    if (!it->is_boolean())
      FailAt(file, path,
             "key \"active\": expected true or false, found " + JsonFieldReader::Found(*it));
    go.SetActive(it->get<bool>());
  }
  vec3("position", [&](glm::vec3 v) { go.transform().SetLocalPosition(v); });
  vec3("rotation", [&](glm::vec3 v) { go.transform().SetLocalEulerAngles(v); });
  vec3("scale", [&](glm::vec3 v) { go.transform().SetLocalScale(v); });
}

// A plain object's components are made in the order its file lists them. Each override entry
// changes one of them: the first of its type (or, with "replaces", of the type it replaces)
// that no other entry of the same override took. A replaced component is made as the new type
// in the old one's place and reads the old entry's fields first.
void SceneBuild::BuildComponents(GameObject& go, const ObjectHeader& header, Context& context,
                                 const std::vector<Override>& overrides) {
  const std::string& path = header.path;
  // An instance already has its components from the template's text, so entries can only change
  // them. The rest of the method deals with objects whose components are still to be made.
  if (header.templateName) {
    MergeIntoInstance(go, header, header.node, context);
    for (const Override& o : overrides) MergeIntoInstance(go, header, *o.node, *o.context);
    return;
  }
  struct Entry {
    const json* fields;
    Context* context;
    size_t from;  // which override
    size_t index;
    const std::string* type;
    const std::string* replaces;
    size_t component = SIZE_MAX;  // which of the object's entries it changes
  };
  // Filled override by override from the innermost scene out, so applying entries in this order
  // lets the outer scene win. All pointers lead into documents that outlive the build.
  std::vector<Entry> entries;
  for (size_t o = 0; o < overrides.size(); ++o) {
    Context& where = *overrides[o].context;
    const json* list = ComponentList(*overrides[o].node, where.file, path);
    for (size_t i = 0; list && i < list->size(); ++i) {
      const json& entry = (*list)[i];
      const std::string& type = EntryType(entry, i, where.file, path);
      const std::string* replaces = nullptr;
      if (const auto it = entry.find("replaces"); it != entry.end()) {
        if (!it->is_string()) {
          FailAt(where.file, path,
                 "component " + type +
                     ": key \"replaces\": expected a component type name, found " +
                     JsonFieldReader::Found(*it));
        }
        replaces = &it->get_ref<const std::string&>();
      }
      entries.push_back({&entry, &where, o, i, &type, replaces});
    }
  }

  const json* list = ComponentList(header.node, context.file, path);
  for (size_t i = 0; list && i < list->size(); ++i) {
    const json& entry = (*list)[i];
    const std::string& baseType = EntryType(entry, i, context.file, path);
    const std::string* type = &baseType;
    RefuseReplaces(entry, baseType, context.file, path, "only an override replaces a component");
    const Entry* namedBy = nullptr;  // the override that chose the type, if one did
    // `type` may change during this loop, so later overrides see the result of earlier ones. If
    // the file lists Walker and an inner override puts Runner in its place, an outer entry must
    // say Runner to match.
    for (size_t o = 0; o < overrides.size(); ++o) {
      for (Entry& e : entries) {
        if (e.from != o || e.component != SIZE_MAX || *(e.replaces ? e.replaces : e.type) != *type)
          continue;
        e.component = i;
        if (e.replaces) {
          type = e.type;
          namedBy = &e;
        }
        // Each override gives at most one entry to a component. Two Light entries in one override
        // therefore change the object's first and second Light, in that order.
        break;
      }
    }
    std::unique_ptr<Component> made = ComponentRegistry::Global().Create(*type);
    if (!made) {
      // An unknown type is blamed on whoever chose it: the override's file and entry number if it
      // replaced the component, the object's own otherwise.
      FailAt(namedBy ? namedBy->context->file : context.file, path,
             "component #" + std::to_string(namedBy ? namedBy->index : i) +
                 ": unknown component type \"" + *type + "\"" + CloseNames(*type));
    }
    Component* component = go.AddComponent(std::move(made));
    // An index rather than a pointer, since pending_ grows. Both this and the push below must come
    // before ApplyEntry, which looks the component up here.
    pendingIndex_.emplace(component, pending_.size());
    pending_.push_back({component,
                        {},
                        namedBy ? &baseType : nullptr,
                        namedBy ? &namedBy->context->file : nullptr});
    ApplyEntry(*component, entry, context, path);
    for (const Entry& e : entries)
      if (e.component == i) ApplyEntry(*component, *e.fields, *e.context, path);
  }
  // Only now is it certain that an entry matched nothing, because any component in the list could
  // still have taken it.
  for (const Entry& e : entries) {
    if (e.component != SIZE_MAX) continue;
    FailAt(e.context->file, path,
           "component " + *e.type + ": the object has no " + *(e.replaces ? e.replaces : e.type) +
               (e.replaces ? " to replace" : " to override"));
  }
}

// An instance's entries (its own, then its overrides') override the fields of the component of
// that type on the instance's root.
void SceneBuild::MergeIntoInstance(GameObject& go, const ObjectHeader& header, const json& node,
                                   Context& context) {
  const std::string& path = header.path;
  const json* list = ComponentList(node, context.file, path);
  for (size_t i = 0; list && i < list->size(); ++i) {
    const json& entry = (*list)[i];
    const std::string& typeName = EntryType(entry, i, context.file, path);
    RefuseReplaces(entry, typeName, context.file, path,
                   "a template instance's components are changed, not replaced");
    // Picks the first component with that type name on the root. Unlike for plain objects, nothing
    // is marked as taken, so two entries of one type both change the same component and the second
    // is applied last.
    Component* component = nullptr;
    for (const auto& c : go.components()) {
      if (c->TypeName() == typeName) {
        component = c.get();
        break;
      }
    }
    if (!component) {
      FailAt(context.file, path,
             "component " + typeName + ": the instance of template \"" + *header.templateName +
                 "\" has no " + typeName + " on its root to override");
    }
    // Adds a layer on top of those from the template. The component is sure to have a pending_
    // record, because the instance was built from text in this same build.
    ApplyEntry(*component, entry, context, path);
  }
}

void SceneBuild::ApplyEntry(Component& component, const json& entry, Context& context,
                            const std::string& path) {
  // "enabled" is a property of the component itself, so it is set here and not left to the type's
  // Describe. Without the key the earlier state stays.
  if (const auto enabled = entry.find("enabled"); enabled != entry.end()) {
    if (!enabled->is_boolean()) {
      FailAt(context.file, path,
             ComponentLabel(component) + ": key \"enabled\": expected true or false, found " +
                 JsonFieldReader::Found(*enabled));
    }
    component.SetEnabled(enabled->get<bool>());
  }
  ApplyLayer(component, entry, context, path);
}

void SceneBuild::BuildChildren(GameObject& go, const json& node, const std::string& path,
                               Context& context, std::vector<std::string>& chain) {
  const auto children = node.find("children");
  if (children == node.end()) return;
  if (!children->is_array()) {
    FailAt(context.file, path,
           "key \"children\": expected an array, found " + JsonFieldReader::Found(*children));
  }
  // New children are appended, so an instance gets its template's children first, then its own,
  // then those of overrides. With no default name, each child needs a "name" or a "template".
  for (size_t i = 0; i < children->size(); ++i)
    BuildObject((*children)[i], &go.transform(), context, path, i, "", chain);
}

void SceneBuild::ApplyLayer(Component& component, const json& fields, Context& context,
                            const std::string& objectPath) {
  pending_[pendingIndex_.at(&component)].layers.push_back({&fields, &context, objectPath});
  // Reading may load a template, which reads layers of its own (and grows pending_): keep
  // this layer here and restore the outer one afterwards.
  const Layer current{&fields, &context, objectPath};
  const Layer* outerLayer = std::exchange(layer_, &current);
  const Component* outerComponent = std::exchange(component_, &component);
  // This pass reads values only. References are read from the recorded layer in ResolveReferences,
  // once every object they may name exists.
  JsonFieldReader reader(fields, JsonFieldReader::Pass::Values, *this);
  component.Describe(reader);
  // These three keys are handled outside Describe, so they are exempted from the check for keys
  // nobody read.
  reader.CheckAllRead({"type", "enabled", "replaces"});
  layer_ = outerLayer;
  component_ = outerComponent;
}

// A problem inside a field read from a JSON asset ("controller": "animators/Player") lies in
// that file, not in the scene: the message says which ("controller \"animators/Player\".states").
std::string SceneBuild::NameAssetIn(const std::string& problem, const std::vector<Layer>& layers) {
  // For "controller.states: empty" the field is "controller" and the next character is a dot, so
  // the asset's name can be put between them. If a colon comes first, or there is no separator,
  // the problem concerns the field itself and is returned unchanged.
  const std::string field = problem.substr(0, problem.find_first_of(".:"));
  if (field.size() >= problem.size() || problem[field.size()] != '.') return problem;
  // Searched from the last layer back, as the last one to set the field decided its value. A value
  // that is not a string was written in place, so there is no asset to name.
  for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
    const auto value = layer->fields->find(field);
    if (value == layer->fields->end()) continue;
    if (!value->is_string()) return problem;
    return field + " \"" + value->get<std::string>() + "\"" + problem.substr(field.size());
  }
  return problem;
}

void SceneBuild::ResolveReferences() {
  // Nothing may be added to pending_ during this loop, which holds references into it. This is why
  // Commit builds the remaining template trees beforehand.
  for (Pending& pending : pending_) {
    const auto& layers = pending.layers;
    for (size_t i = 0; i < layers.size(); ++i) {
      // A key set again by a later layer belongs to that layer (a record list may even have
      // another length there).
      JsonFieldReader::KeySet later;
      // If the template sets "target" and the instance sets it again, the template's "target" is
      // skipped. Its path may name an object that only made sense there.
      for (size_t j = i + 1; j < layers.size(); ++j)
        for (const auto& [key, value] : layers[j].fields->items()) later.insert(key);
      layer_ = &layers[i];
      component_ = pending.component;
      JsonFieldReader reader(*layers[i].fields, JsonFieldReader::Pass::References, *this, {},
                             later.empty() ? nullptr : &later);
      pending.component->Describe(reader);
    }
    if (!layers.empty()) {
      // Runs after all layers have been resolved, so it judges the final state. An empty string
      // means no problem; anything else is attributed to the last layer, which had the final say.
      const std::string problem = pending.component->Validate();
      if (!problem.empty()) {
        FailAt(layers.back().context->file, layers.back().objectPath,
               ComponentLabel(*pending.component) + ": " + NameAssetIn(problem, layers));
      }
    }
  }
  // Both pointed into pending_; clearing them ends the time in which Error and FindObject may be
  // used.
  layer_ = nullptr;
  component_ = nullptr;
}

// A behaviour that reaches for a singleton the scene lacks would crash at its first frame; the
// scene is refused instead, naming the object and what it needs. Only scene files are checked:
// a template loaded on its own is cloned into whatever scene the game has.
void SceneBuild::CheckRequirements() const {
  if (sceneRoots_.empty()) return;
  const ComponentRegistry& registry = ComponentRegistry::Global();
  std::set<std::string, std::less<>> present;
  std::vector<const Transform*> stack;
  // Objects already in the scene count along with the new ones, so a scene loaded into a running
  // game may rely on what is there. A root met twice does no harm, as `present` is a set.
  for (const Transform* root : scene_.roots()) stack.push_back(root);
  for (const GameObject* root : sceneRoots_) stack.push_back(&root->transform());
  while (!stack.empty()) {
    const Transform* t = stack.back();
    stack.pop_back();
    for (const auto& component : t->gameObject().components()) {
      present.emplace(component->TypeName());
    }
    for (const Transform* child : t->children()) stack.push_back(child);
  }
  // pending_ also holds the components of template trees made during this build, so what those
  // need is checked against the scene too.
  for (const Pending& pending : pending_) {
    if (pending.layers.empty()) continue;
    const std::string_view type = pending.component->TypeName();
    for (const std::string& needed : registry.Requirements(type)) {
      if (present.count(needed) != 0) continue;
      const Layer& where = pending.layers.back();
      FailAt(where.context->file, where.objectPath,
             "component " + std::string(type) + " needs a " + needed +
                 " in the scene, and the scene has none");
    }
  }
}

std::vector<GameObject*> SceneBuild::Commit() {
  // Templates that were only instanced are registered as trees too, so the game can clone
  // every template its scene names. Loading one may instance more: walk by index.
  for (size_t i = 0; i < instanced_.size(); ++i) {
    // A copy, because building the tree may append to instanced_ and move its strings. Doc cannot
    // return null for this name, since BuildInstance has already loaded the file.
    const std::string name = instanced_[i];
    if (!KnownTemplate(name)) BuildTemplateTree(name, *Doc(name));
  }
  ResolveReferences();
  CheckRequirements();
  // From here on the trees belong to the scene and the destructor leaves them alone. The steps
  // that can refuse the input must therefore stay above this line.
  committed_ = true;
  // Registered before anything wakes, so creation hooks can already clone these templates.
  for (const auto& [name, root] : newTemplates_) scene_.AddTemplate(name, root);
  {
    // One batch for all roots: a root's creation hooks already see the roots after it.
    Scene::ConstructionBatch batch(scene_);
    for (GameObject* root : sceneRoots_) scene_.Awaken(root);
  }
  return sceneRoots_;
}

// --- Paths and messages --------------------------------------------------------------------

GameObject* SceneBuild::Walk(GameObject* from, std::string_view path) const {
  GameObject* current = from;
  while (current) {
    // For "Arm/Hand" the first round looks for "Arm" and leaves "Hand", and the second finds no
    // slash and ends the walk. An empty part, as in "Arm//Hand" or after a trailing slash, gives
    // null. The walk does not back up: if the first "Arm" has no "Hand", a second "Arm" is not
    // tried.
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    if (name.empty()) return nullptr;
    GameObject* next = nullptr;
    for (Transform* child : current->transform().children()) {
      if (child->gameObject().name() == name) {
        next = &child->gameObject();  // duplicate names: the first sibling wins
        break;
      }
    }
    current = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return current;
}

// The meaning of a path depends on the file that wrote it. In a template it starts below the
// template's root, as in "Body/Head", with "." for the root itself. In a scene it starts with a
// root's name, as in "Guard/Body/Head", and only roots of this build are searched. The current
// layer supplies the context, so one must be set.
GameObject* SceneBuild::FindObject(std::string_view path) {
  const Context& context = *layer_->context;
  if (context.isTemplate) return path == "." ? context.base : Walk(context.base, path);
  const size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  for (GameObject* root : sceneRoots_) {
    if (root->name() != first) continue;
    return slash == std::string_view::npos ? root : Walk(root, path.substr(slash + 1));
  }
  return nullptr;
}

// Does the work of BuildTemplate for a component's field, with errors that name the object,
// component and field. The tree it returns may still be under construction.
GameObject* SceneBuild::FindTemplate(std::string_view name, std::string_view field) {
  if (auto bad = CheckTemplateName(name)) throw Error(field, *bad);
  if (GameObject* root = KnownTemplate(name)) return root;
  const std::string key(name);
  const TemplateDoc* doc = Doc(key);
  if (!doc)
    throw Error(field,
                "template \"" + key + "\": no file " + (templatesDir_ / (key + ".json")).string());
  return BuildTemplateTree(key, *doc);
}

void SceneBuild::Fail(std::string_view field, std::string_view what) const {
  throw Error(field, what);
}

SceneError SceneBuild::Error(std::string_view field, std::string_view what) const {
  return SceneError(At(layer_->context->file, layer_->objectPath) + ", " +
                    ComponentLabel(*component_) + ", field \"" + std::string(field) +
                    "\": " + std::string(what));
}

std::string SceneBuild::ComponentLabel(const Component& component) const {
  std::string label = "component " + std::string(component.TypeName());
  const auto it = pendingIndex_.find(&component);
  if (it == pendingIndex_.end()) return label;
  const Pending& pending = pending_[it->second];
  if (pending.replaced)
    label += " (in place of " + *pending.replaced + ", by " + *pending.replacedBy + ")";
  return label;
}

}  // namespace engine
