#pragma once

namespace engine {

/// What the app's life cycle tells the parts of the engine that are not behaviours (a sound
/// device, the haptics, the renderer's caches). Register with Scene::AddLifecycleListener.
class AppLifecycleListener {
 public:
  virtual ~AppLifecycleListener() = default;
  /// The app went to the background (true: minimised, another app in front, the phone's screen
  /// off) or came back (false). Nothing is drawn and no game time passes in between; on a phone
  /// the process may be killed without another word, so whatever must survive is saved now.
  virtual void OnAppPause(bool /*paused*/) {}
  /// The system is short of memory: drop whatever can be rebuilt when next needed.
  virtual void OnLowMemory() {}
};

}  // namespace engine
