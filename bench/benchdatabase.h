/*
 * Builds the large database the main window's benchmarks run against, and reads results back from
 * it. sampleRtf makes a task description of about 4 KB. populate bulk-inserts notebooks (CADERNO)
 * and tasks (TAREFAS) with INSERT ... SELECT over number tables that numbers builds from the
 * single-row RDB$DATABASE, sized by digitsFor and laid out as a Population says. It claims row IDs
 * by reading a generator's current value, inserting explicit IDs after it, and then moving the
 * generator past them. planOf and scalar read back a statement's plan and a single value for one
 * user.
 */
#pragma once

// A large database for the main window's benchmarks: users' tasks and
// notebooks made by the engine itself, and a typical task description.

#include "storage/fbclient.h"
#include "storage/fbconnection.h"
#include "storage/fbquery.h"
#include "storage/sqlparams.h"
#include "storage/win1252.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace bench {

// A description of about 4 KB: font and colour tables, bold, italics,
// underline, colours, accented letters and a bulleted list, as a rich text
// editor writes them.
inline QByteArray sampleRtf()
{
    // Opening group and header: code page, default font, font table, colour table and paragraph
    // settings, all before any text.
    QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1046"
        "{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Segoe UI;}{\\f1\\fmodern\\fprq1\\fcharset0 Courier New;}"
        "{\\f2\\fnil\\fcharset2 Symbol;}}\r\n"
        "{\\colortbl ;\\red0\\green77\\blue187;\\red192\\green0\\blue0;\\red0\\green128\\blue0;}\r\n"
        "\\viewkind4\\uc1\\pard\\sa200\\sl276\\slmult1\\f0\\fs22 ";
    static const char *const paragraphs[] = {
        "{\\b Objetivo:} revisar o relat\\'f3rio mensal do cliente e enviar as corre\\'e7\\'f5es at\\'e9 sexta-feira. "
        "Conferir os n\\'fameros de {\\i vendas}, {\\i devolu\\'e7\\'f5es} e {\\i estoque} com a planilha anexa.\\par\r\n",
        "\\cf1\\b Pend\\'eancias\\cf0\\b0\\par\r\n",
        "{\\pntext\\f2\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf2\\pnindent0{\\pntxtb\\'B7}}\\fi-360\\li720 "
        "Atualizar a tabela de pre\\'e7os da regi\\'e3o Sul\\par\r\n",
        "{\\pntext\\f2\\'B7\\tab}Confirmar a reuni\\'e3o de quinta-feira com a diretoria\\par\r\n",
        "{\\pntext\\f2\\'B7\\tab}Pedir ao financeiro a posi\\'e7\\'e3o das notas em aberto\\par\r\n",
        "\\pard\\sa200\\sl276\\slmult1 {\\ul Observa\\'e7\\'e3o:} o cliente pediu que a vers\\'e3o final "
        "venha em PDF, com o \\cf2\\b resumo executivo\\cf0\\b0  na primeira p\\'e1gina e os gr\\'e1ficos "
        "comparativos no fim do documento.\\par\r\n",
        "Comando usado para gerar o extrato: {\\f1\\fs20 relatorio --mes 03 --cliente 4471 --formato pdf}\\par\r\n",
        "\\cf3 Status: em andamento; pr\\'f3xima revis\\'e3o marcada para a semana que vem.\\cf0\\par\r\n",
    };
    // Each round is a numbered "Etapa" heading followed by every paragraph. The loop stops once at
    // least 4000 bytes are written, so the final size overshoots by up to one round.
    int round = 0;
    while (rtf.size() < 4000) {
        rtf += "{\\b Etapa " + QByteArray::number(++round) + "}\\par\r\n";
        for (const char *p : paragraphs)
            rtf += p;
    }
    // Closes the outermost group opened by {\rtf1.
    rtf += "}\r\n";
    return rtf;
}

struct Population
{
    int firstUser = 1;  // users firstUser .. firstUser + users - 1 exist already
    int users = 1;
    int tasks = 0;      // task i belongs to user i % users, so each user's rows lie all over the table
    int measuredIndex = 0;   // this user's tasks are in states 0..3, everybody else's in 0..4
    // With -1, no k ever matches, so every user gets smallNotebooks. nbFirst's "%3 >= 0" test also
    // keeps the shift out of the SQL.
    int bigNotebookIndex = -1;  // this user has bigNotebooks notebooks, everybody else smallNotebooks
    int bigNotebooks = 0;
    int smallNotebooks = 10;
};

// The numbers 0 .. 10^digits - 1 as column I, made by the engine.
inline QString numbers(int digits)
{
    // A ten-row derived table holding 0..9.
    const QString ten = QStringLiteral(
        "(SELECT 0 N FROM RDB$DATABASE UNION ALL SELECT 1 FROM RDB$DATABASE UNION ALL SELECT 2 FROM RDB$DATABASE "
        "UNION ALL SELECT 3 FROM RDB$DATABASE UNION ALL SELECT 4 FROM RDB$DATABASE UNION ALL SELECT 5 FROM "
        "RDB$DATABASE UNION ALL SELECT 6 FROM RDB$DATABASE UNION ALL SELECT 7 FROM RDB$DATABASE UNION ALL SELECT 8 "
        "FROM RDB$DATABASE UNION ALL SELECT 9 FROM RDB$DATABASE)");
    QStringList sum, from;
    qint64 weight = 1;
    // Each digit adds another comma-joined copy of the table, so all copies are cross-joined, and
    // its value is weighted by 10^d. For 2 digits the result is I = 1 * D0.N + 10 * D1.N over 100
    // rows, which covers 0..99.
    for (int d = 0; d < digits; ++d, weight *= 10) {
        sum << QStringLiteral("%1 * D%2.N").arg(weight).arg(d);
        from << ten + QStringLiteral(" D%1").arg(d);
    }
    return QStringLiteral("(SELECT ") + sum.join(QStringLiteral(" + ")) + QStringLiteral(" AS I FROM ") +
           from.join(QStringLiteral(", ")) + QStringLiteral(")");
}

// Smallest digit count whose 10^digits is at least count, so numbers covers 0..count-1. For
// example, 1000 gives 3 and 1001 gives 4; any count up to 10 gives 1.
inline int digitsFor(qint64 count)
{
    int digits = 1;
    for (qint64 limit = 10; limit < count; limit *= 10)
        ++digits;
    return digits;
}

// GEN_ID adds `by` to the generator and returns the new value, so a `by` of 0 reads it without
// changing it.
inline qint64 advanceGenerator(FbConnection &connection, const QString &generator, qint64 by)
{
    FbQuery q(connection);
    q.setSql(QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE").arg(generator).arg(by));
    q.open();
    return q.rows().first().first().toLongLong();
}

// Notebooks and tasks by a few INSERT ... SELECT statements over numbers the
// engine makes, instead of one round trip per row. Every tenth task of a user
// is in no notebook.
inline void populate(FbConnection &connection, const Population &p, const QByteArray &description)
{
    const auto notebooksOf = [&p](int k) { return k == p.bigNotebookIndex ? p.bigNotebooks : p.smallNotebooks; };
    // New IDs start just after the generator's current value.
    const qint64 firstNotebook = advanceGenerator(connection, QStringLiteral("GEN_ID_CADERNO"), 0) + 1;
    qint64 next = firstNotebook;
    for (int k = 0; k < p.users; ++k) {
        const int count = notebooksOf(k);
        if (count == 0)
            continue;
        FbQuery q(connection);
        // Gives user k the IDs next .. next + count - 1, named 'Caderno 1' .. 'Caderno count'. The
        // WHERE clause trims the power-of-ten table to count rows.
        q.setSql(QStringLiteral("INSERT INTO CADERNO (ID, USUARIO_ID, NAME, VISIVEL, IMAGEINDEX) "
                                "SELECT %1 + I, %2, 'Caderno ' || (I + 1), 1, 15 FROM %3 X WHERE I < %4")
                     .arg(next).arg(p.firstUser + k).arg(numbers(digitsFor(count))).arg(count));
        q.execSql();
        next += count;
    }
    // Moves the generator past the IDs used here, so IDs it hands out later do not collide with
    // them.
    advanceGenerator(connection, QStringLiteral("GEN_ID_CADERNO"), next - firstNotebook);

    const qint64 firstTask = advanceGenerator(connection, QStringLiteral("GEN_ID_TAREFAS"), 0) + 1;
    const QString nbCount = QStringLiteral("IIF(K = %1, %2, %3)").arg(p.bigNotebookIndex).arg(p.bigNotebooks)
                                .arg(p.smallNotebooks);
    // First notebook ID of user K, matching the order of the loop above. Example: firstNotebook 1,
    // smallNotebooks 10, big user 2 with 50. User 2 gets 21..70, and user 3 starts at 1 + 30 + 40
    // = 71.
    const QString nbFirst = QStringLiteral("(%1 + K * %2 + IIF(%3 >= 0 AND K > %3, %4, 0))")
                                .arg(firstNotebook).arg(p.smallNotebooks).arg(p.bigNotebookIndex)
                                .arg(p.bigNotebooks - p.smallNotebooks);
    FbQuery q(connection);
    q.sql() = QStringList{
        QStringLiteral("INSERT INTO TAREFAS (ID, USUARIO_ID, ASSUNTO, CADERNO_ID, DATA_CADASTRO, DATA_INICIO,"),
        QStringLiteral("  DATA_PREVISTA, DATA_CONCLUSAO, DATA_UPDATE, STATUS, PRIORIDADE, ANDAMENTO, ORDEM, DESCRICAO)"),
        QStringLiteral("SELECT %1 + I, %2 + K,").arg(firstTask).arg(p.firstUser),
        QStringLiteral("  'Tarefa ' || (J + 1) || ' - revisar o relatório do cliente e enviar as correções', NB,"),
        QStringLiteral("  CREATED, IIF(ST >= 1, DATEADD(1 DAY TO CREATED), NULL),"),
        QStringLiteral("  IIF(MOD(J, 3) = 0, NULL, DATEADD(7 DAY TO CREATED)),"),
        QStringLiteral("  IIF(ST = 3, DATEADD(3 DAY TO CREATED), NULL), CREATED, ST, MOD(J, 4),"),
        QStringLiteral("  IIF(ST = 3, 100, MOD(J * 7, 100)), %1 + I, CAST(:D AS BLOB SUB_TYPE 0)").arg(firstTask),
        QStringLiteral("FROM (SELECT I, K, J, MOD(J, IIF(K = %1, 4, 5)) ST,").arg(p.measuredIndex),
        QStringLiteral("        IIF(MOD(J, 10) = 9 OR %1 = 0, 0, %2 + MOD(J, %1)) NB,").arg(nbCount, nbFirst),
        QStringLiteral("        DATEADD(I MINUTE TO TIMESTAMP '2024-01-01 08:00:00') CREATED"),
        QStringLiteral("      FROM (SELECT I, MOD(I, %1) K, I / %1 J FROM %2 X WHERE I < %3) Y) Z")
            .arg(p.users).arg(numbers(digitsFor(p.tasks))).arg(p.tasks),
        QStringLiteral("ORDER BY I"),
    };
    // The one description is bound once and cast to a binary blob, so every task row gets the same
    // bytes.
    q.setParam(QStringLiteral("D"), description);
    q.execSql();
    // Moves the task generator past firstTask .. firstTask + tasks - 1.
    advanceGenerator(connection, QStringLiteral("GEN_ID_TAREFAS"), p.tasks);
}

// The engine's plan for a statement, as it would run now.
inline QString planOf(FbConnection &connection, const QString &sql)
{
    using namespace Firebird;
    // Prepares the statement without running it and rolls back its transaction. Named parameters
    // are translated and the text is encoded with win1252::encode before preparing.
    IAttachment *att = connection.attachment();
    ThrowStatusWrapper status(fbclient::master()->getStatus());
    ITransaction *tra = nullptr;
    IStatement *statement = nullptr;
    QString plan;
    try {
        tra = connection.startTransaction(true);
        const QByteArray text = win1252::encode(translateNamedParameters(sql).sql);
        statement = att->prepare(&status, tra, unsigned(text.size()), text.constData(), SQL_DIALECT_V6, 0);
        plan = QString::fromUtf8(statement->getPlan(&status, false)).trimmed();
        statement->release();
        tra->rollback(&status);
    } catch (const FbException &e) {
        // On an engine error the status text is returned in place of the plan.
        plan = fbclient::statusText(e.getStatus());
    }
    status.dispose();
    return plan;
}

// Binds `user` to :U and returns the first column of the first row, or a null QVariant when no row
// comes back.
inline QVariant scalar(FbConnection &connection, const QString &sql, int user)
{
    FbQuery q(connection);
    q.setSql(sql);
    q.setParam(QStringLiteral("U"), user);
    q.open();
    return q.isEmpty() ? QVariant() : q.rows().first().first();
}

} // namespace bench
