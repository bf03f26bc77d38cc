#pragma once

#include <string>

namespace engine {

/// Key codes of InputState: lower-case ASCII for letters and digits and the ASCII control
/// codes for the editing keys; the others share their values with SDL's key codes, so a
/// window's key events pass through unchanged.
namespace KeyCode {
constexpr int Backspace = 8;
constexpr int Tab = 9;
constexpr int Return = 13;
constexpr int Escape = 27;
constexpr int Space = 32;
constexpr int Delete = 127;
constexpr int Home = 0x4000004A;
constexpr int End = 0x4000004D;
constexpr int RightArrow = 0x4000004F;
constexpr int LeftArrow = 0x40000050;
constexpr int DownArrow = 0x40000051;
constexpr int UpArrow = 0x40000052;
constexpr int KeypadEnter = 0x40000058;

/// The key's name: a letter key's name is its capital letter ("A"); every other key has a
/// longer name ("Alpha1", "Backspace", "Return", "LeftArrow", "Key59" for unnamed ones), so
/// only letter keys have one-character names.
std::string Name(int code);
}  // namespace KeyCode

}  // namespace engine
