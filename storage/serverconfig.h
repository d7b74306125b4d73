#pragma once

#include "storage/fbconnection.h"

#include <QByteArray>
#include <QString>

#include <optional>

// When the database lives on a Firebird server, the file "servidor.conf"
// beside the executable says where and with which Firebird account:
//
//     # comments start with '#'
//     banco   = servidor[/porta]:/caminho/do/DATA.FDB
//     usuario = ORBILANE
//     senha   = ...
//     compressao = sim          (optional: sim or nao)
//     tempo_conexao = 10        (optional: seconds, 1 to 300)
//
// Without the file, the program opens Banco/DATA.FDB beside the executable
// with the embedded engine.
namespace serverconfig {

QString fileBeside(const QString &executableDir);

// What the file says, as the connection's settings (database as the engine
// takes it, host[/port]:path; user; password; wire compression; connect
// timeout; the rest as by default).

// Reads the file. Throws AppError naming the file (and the line, for a line
// that is wrong) when it cannot be read, is readable by every account of the
// machine, or does not hold a complete configuration. A message never
// repeats what a line holds, so the password cannot leak into one.
FbConnection::Settings read(const QString &fileName);

// The file beside the executable, or nothing when there is none.
std::optional<FbConnection::Settings> readBeside(const QString &executableDir);

// The parsing alone, for content already read; fileName only names it in messages.
FbConnection::Settings parse(const QByteArray &content, const QString &fileName);

} // namespace serverconfig
