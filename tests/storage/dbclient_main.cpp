// A minimal program on the database beside it, for tests that need several
// real processes (and several Unix accounts) on one database. It opens the
// database as the program does, adds a notebook named after its argument,
// says "aberto", waits for a line on its input while it holds the connection,
// then prints "cadernos N", the notebooks it sees. An error's text goes to
// standard error and the exit code is 1. With "--de-novo" after the name, a
// database it may not open yet is reported on standard output ("recusado: "
// and the text), and tried again after a line on its input.
#include "storage/apperror.h"
#include "storage/fbquery.h"
#include "storage/ufDataModule.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    try {
        TDM dm;
        try {
            dm.DataModuleCreate();
        } catch (const AppError &e) {
            if (app.arguments().value(2) != QStringLiteral("--de-novo"))
                throw;
            std::printf("recusado: %s\n", e.message().toUtf8().constData());
            std::fflush(stdout);
            std::string mended;
            std::getline(std::cin, mended);
        }
        FbQuery insert(dm.FDConn);
        insert.setSql(QStringLiteral("INSERT INTO CADERNO (ID, USUARIO_ID, NAME, VISIVEL, IMAGEINDEX) "
                                     "VALUES (gen_id(GEN_ID_CADERNO, 1), 1, :NAME, 1, 15)"));
        insert.setParam(QStringLiteral("NAME"), app.arguments().value(1));
        insert.execSql();
        std::printf("aberto\n");
        std::fflush(stdout);
        std::string line;
        std::getline(std::cin, line);
        FbQuery count(dm.FDConn);
        count.setSql(QStringLiteral("SELECT COUNT(*) FROM CADERNO"));
        count.open();
        std::printf("cadernos %lld\n", count.rows().first().first().toLongLong());
    } catch (const AppError &e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        return 1;
    }
    return 0;
}
