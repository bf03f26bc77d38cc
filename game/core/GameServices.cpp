#include "game/core/GameServices.h"

namespace island {
namespace {
GameServices g_empty;
GameServices* g_current = &g_empty;
}  // namespace

GameServices& GameServices::Current() { return *g_current; }
void GameServices::Install(GameServices* services) { g_current = services ? services : &g_empty; }

}  // namespace island
