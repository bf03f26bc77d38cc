#pragma once

#include <string_view>

namespace engine {

/// The value of DBUS_SESSION_BUS_ADDRESS that says "there is no session bus": both D-Bus
/// libraries refuse it at once, without trying to start one.
inline constexpr std::string_view kNoSessionBus = "disabled:";

/// Where no session bus can be reached (no address in the environment and no per-user bus
/// socket), says so in DBUS_SESSION_BUS_ADDRESS, so that nothing started later (SDL's input
/// method, screen-saver and thread-priority helpers, the keyring probe) has D-Bus autolaunch
/// one: that forks the whole process and runs a launcher, which a bus of its own would not
/// serve anyway (no input method, keyring or screen saver listens on a freshly made bus).
/// Changes the environment, so call it first thing in main, before any thread starts.
/// Returns whether it did.
bool MarkMissingSessionBus();

}  // namespace engine
