/*
 * Forwards delayed calls and routines to the scene's scheduler and routine host, passing this
 * behaviour as their owner so that they can later be cancelled or stopped as a group. Names are
 * resolved through the virtual Invocables table when a call is scheduled, so a misspelt one throws
 * at the Invoke line and not when the delay ends. Due times are absolute game times.
 */
#include "engine/core/Behaviour.h"

#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {

const InvokeTable::Entry& Lookup(const Behaviour& b, std::string_view name) {
  const InvokeTable::Entry* e = b.Invocables().Find(name);
  if (!e) {
    throw std::invalid_argument("no operation '" + std::string(name) + "' can be scheduled on " +
                                std::string(b.TypeName()));
  }
  return *e;
}

}  // namespace

const InvokeTable& Behaviour::Invocables() const {
  // A class without its own table offers no names, so Lookup throws for whatever it tries to
  // schedule.
  static const InvokeTable empty("Behaviour", {});
  return empty;
}

void Behaviour::Invoke(std::string_view name, float delay) {
  // At game time 10 a delay of 2.5 gives a due time of 12.5; the final 0 is the period of a call
  // that does not repeat.
  scene().scheduler().Schedule(*this, Lookup(*this, name), scene().time().time + delay, 0);
}

void Behaviour::InvokeRepeating(std::string_view name, float firstDelay, float period) {
  // A period of zero would spin forever within one pass; treat it as once per frame at most.
  const double p = period > 0 ? period : 1e-6;
  scene().scheduler().Schedule(*this, Lookup(*this, name), scene().time().time + firstDelay, p);
}

void Behaviour::CancelInvoke(std::string_view name) { scene().scheduler().Cancel(*this, name); }
void Behaviour::CancelInvoke() { scene().scheduler().CancelAll(*this); }
bool Behaviour::IsInvoking(std::string_view name) const {
  return scene().scheduler().IsPending(*this, name);
}

RoutineId Behaviour::StartCoroutine(Routine routine) {
  return scene().routines().Start(std::move(routine), *this, scene().time());
}

void Behaviour::StopCoroutine(RoutineId id) { scene().routines().Stop(id); }
void Behaviour::StopAllCoroutines() { scene().routines().StopAll(*this); }

}  // namespace engine
