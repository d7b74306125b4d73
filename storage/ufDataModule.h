#pragma once

#include <functional>

#include "storage/fbconnection.h"

#include <QString>

class QIODevice;

// The data module: the one connection every window's statements run on, and
// the operations on data shared by every window.
class TDM
{
public:
    TDM() = default;
    TDM(const TDM &) = delete;
    TDM &operator=(const TDM &) = delete;

    // Points the connection at the server database named by servidor.conf
    // beside the executable, or without that file at Banco/DATA.FDB beside it,
    // and opens it. Throws AppError when the configuration is wrong or the
    // database cannot be opened; every later statement then tries to open it again.
    // executableDir stands in for the executable's folder (tests); empty means the real one.
    void DataModuleCreate(const QString &executableDir = QString());
    static QString databasePathBeside(const QString &executableDir);

    // Next value of the generator GEN_ID_<table>. Throws AppError when the
    // generator cannot be read, so that no row is ever stored with a made-up ID.
    double GenID(const QString &ATabela);

    // The folder "Tarefas" for files of the signed-in person's own, inside
    // APPDATA when that is set and not empty, otherwise inside the desktop's
    // per-user data folder. Created when missing; returned even when creating
    // it failed.
    QString GetPathAppData();

    // Deletes the files of the folder APath that match AFileSpec ("*.*" is
    // every file); sub-folders are not entered and failures are ignored.
    void DeleteFiles(const QString &APath, const QString &AFileSpec);

    void CompactarStream(QIODevice &Source, QIODevice &Dest);
    void DescompactarStream(QIODevice &Source, QIODevice &Dest);
    QString Cripto(const QString &text, quint16 key);

    FbConnection FDConn;

private:
    // Sets the connection up from the program's folder; returns what to look
    // at before each attempt to open a database file (nothing for a server).
    std::function<void()> configureConnection(const QString &exeDir);
};

// The one data module, from start-up to the end of the program.
extern TDM *DM;
