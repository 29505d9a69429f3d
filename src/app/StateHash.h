#pragma once
// A fingerprint of the whole game at this moment, for determinism checks and bug reports: the shared
// state record, and every object of the loaded scenes in hierarchy order (name, active flag, world
// position and rotation bit for bit, and every reflected field of every component, references by
// the name and active flag of their target). A scenario run twice with the same seed must end with
// the same value; `print hash` shows it.
#include <cstdint>
#include <string>

uint64_t StateHash();
std::string StateHashText();  // 16 hex digits
