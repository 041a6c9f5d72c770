// One running game per data folder: the folder is held open and locked before the world starts,
// so two instances never write the same save. A folder that cannot be locked stops the game as a
// folder in use does, unless the player asks to play without the lock.
#pragma once

#include <memory>
#include <string>

namespace sorvane {

class DataFolder;

// The check both loops make before the world starts: 0 to go on, with the folder held open in
// out (locked unless lock is false), else the exit status (2, with the message on standard error).
int lockDataFolder(const std::string& folder, bool lock, std::shared_ptr<DataFolder>& out);

}  // namespace sorvane
