/*
 * Keeps one table that ties each kind of user action to its script name and members, and answers
 * lookups in both directions by scanning it. The table is constant and lives as long as the
 * program, so the span and pointers handed out stay valid.
 */
#include "user_action.h"

namespace kestrova {

namespace {

using K = UserAction::Kind;

// Unused member slots are null, but "fault" fills all five, so a reader must also stop at the
// array's size.
constexpr UserActionKindInfo kKinds[] = {
    {K::KeyPress, "key", true, {"vk", "alt", "ctrl", "shift"}},
    {K::KeyDown, "keydown", true, {"vk", "alt", "ctrl", "shift"}},
    {K::KeyUp, "keyup", true, {"vk", "alt", "ctrl", "shift"}},
    {K::Command, "command", true, {"id"}},
    {K::Menu, "menu", true, {"id"}},
    {K::RightClick, "rightclick", true, {"x", "y"}},
    {K::MouseMove, "mousemove", true, {"x", "y"}},
    {K::Size, "size", true, {"w", "h"}},
    {K::Move, "move", true, {"x", "y"}},
    {K::Minimize, "minimize", true, {}},
    {K::Restore, "restore", true, {}},
    {K::Close, "close", true, {}},
    {K::Suspend, "suspend", true, {}},
    {K::Resume, "resume", true, {}},
    {K::LoseExclusive, "lose-exclusive", true, {}},
    {K::RegainExclusive, "regain-exclusive", true, {}},
    {K::DesktopMode, "desktop-mode", true, {"w", "h", "bpp"}},
    {K::MessageBoxAnswer, "messagebox", true, {"button"}},
    {K::Dialog, "dialog", true, {"ops"}},
    {K::Fault, "fault", true, {"call", "hr", "match", "after", "count"}},
    {K::Char, "char", false, {}},
    {K::MouseButton, "mousebutton", false, {}},
    {K::SizeMoveBegin, "sizemove-begin", false, {}},
    {K::SizeMoveUpdate, "sizemove-update", false, {}},
    {K::SizeMoveEnd, "sizemove-end", false, {}},
    {K::Activate, "activate", false, {}},
};

}  // namespace

std::span<const UserActionKindInfo> userActionKinds() {
  return kKinds;
}

const UserActionKindInfo* userActionKindNamed(std::string_view name) {
  // The comparison covers the whole name and is case-sensitive.
  for (const auto& k : kKinds)
    if (name == k.name) return &k;
  return nullptr;
}

const char* userActionName(UserAction::Kind kind) {
  for (const auto& k : kKinds)
    if (k.kind == kind) return k.name;
  // A kind without a table row gets this text, so callers never receive null.
  return "?";
}

}  // namespace kestrova
