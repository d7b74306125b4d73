#pragma once

#include <QString>

// A folder laid out like an installation: executables copied from the build,
// and the engine's root folder "firebird" beside them.
namespace programfolder {

// Copies the build's engine root into folder/firebird.
bool copyEngineRoot(const QString &folder);
// Copies build/bin/<name> into folder, executable by everyone.
bool copyExecutable(const QString &name, const QString &folder);

} // namespace programfolder
