#pragma once

namespace engine {

/// Moments where a crash would hurt most (between two writes that belong together), marked so
/// that a test can end the process exactly there. Unarmed, a point costs one relaxed atomic
/// load; nothing in the game or the engine ever arms one.
class FaultPoint {
 public:
  /// Marks the moment `name` (a short fixed string, for the test's messages). Counts it and,
  /// when a test armed the count, kills the process with SIGKILL, as a phone's system would.
  static void Reached(const char* name);

  /// For tests only: the `nth` point reached from now on (1 = the next one) kills the process;
  /// 0 disarms. Points are counted from this call on.
  static void ArmKill(long nth);
  /// Points reached since the last ArmKill (or the start of the process).
  static long reached();
  /// The name of the last point reached, or "" before any.
  static const char* lastName();
};

}  // namespace engine
