// The file that points the program at a database on a server.
#include "storage/apperror.h"
#include "storage/serverconfig.h"

#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>


// Tests of serverconfig that need no server: parse is fed byte arrays directly, and the permission
// and missing-file checks use a temporary folder.
class TestServerConfig : public QObject
{
    Q_OBJECT
private slots:
    void completeFileIsRead();
    void wrongFileNamesFileAndLine_data();
    void wrongFileNamesFileAndLine();
    void fileEveryoneCanReadIsRefused();
    void noFileMeansTheEmbeddedDatabase();
};

void TestServerConfig::completeFileIsRead()
{
    // The input mixes a comment line, a blank CRLF line, spaces and a trailing CR around key and
    // value, a key written with no spaces, and a password that itself holds "#" and "="; the value
    // is everything after the first "=", trimmed, so the password comes back as "a#b = c d".
    const FbConnection::Settings s = serverconfig::parse("# escritório\r\n\r\n  banco = srv.local/3051:/dados/DATA.FDB \r\n"
                                                 "usuario=ORBILANE\n"
                                                 "senha = a#b = c d\n"
                                                 "compressao = sim\ntempo_conexao = 4\n",
                                                 QStringLiteral("x.conf"));
    QCOMPARE(s.database, QStringLiteral("srv.local/3051:/dados/DATA.FDB"));
    QCOMPARE(s.userName, QStringLiteral("ORBILANE"));
    QCOMPARE(s.password, QStringLiteral("a#b = c d")); // only a line that starts with # is a comment
    QVERIFY(s.wireCompression);
    QCOMPARE(s.connectTimeoutSeconds, 4);

    // With only the three required keys, compression is off and the timeout is 10 seconds; a
    // bracketed IPv6 host with an alias is accepted, and an empty file name is allowed.
    const FbConnection::Settings defaults = serverconfig::parse("banco = [::1]:alias\nusuario = u\nsenha = s\n", QString());
    QCOMPARE(defaults.database, QStringLiteral("[::1]:alias"));
    QVERIFY(!defaults.wireCompression);
    QCOMPARE(defaults.connectTimeoutSeconds, 10);
}

void TestServerConfig::wrongFileNamesFileAndLine_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected"); // part of the message; the file name is always checked

    // These user and password lines make each row fail only on its own fault; the password
    // "segredo" lets every row check that it never reaches the message, including the row whose
    // faulty line is the password line.
    const QByteArray rest = "usuario = u\nsenha = segredo\n";
    QTest::newRow("no equals sign, password not repeated") << QByteArray("banco = h:/x\nusuario = u\nsenha segredo\n")
                                                           << "na linha 3, falta o sinal \"=\"";
    QTest::newRow("unknown key") << QByteArray("banco = h:/x\n" + rest + "porta = 3050\n")
                                 << "na linha 4, a chave \"porta\" não é conhecida";
    QTest::newRow("missing value") << QByteArray("banco =\n" + rest) << "na linha 1, falta o valor da chave \"banco\"";
    QTest::newRow("missing key") << QByteArray("= h:/x\n" + rest) << "na linha 1, falta a chave";
    QTest::newRow("key twice") << QByteArray("banco = h:/x\n" + rest + "banco = g:/y\n")
                               << "na linha 4, a chave \"banco\" já foi dada na linha 1";
    // The database must match servidor[/porta]:caminho: a bare local path, an empty path after the
    // colon, and port 70000 (above 65535) are each refused, with that pattern quoted in the
    // message.
    QTest::newRow("local path") << QByteArray("banco = /dados/DATA.FDB\n" + rest) << "servidor[/porta]:caminho";
    QTest::newRow("no path") << QByteArray("banco = host:\n" + rest) << "servidor[/porta]:caminho";
    QTest::newRow("port out of range") << QByteArray("banco = h/70000:/x\n" + rest) << "servidor[/porta]:caminho";
    QTest::newRow("bad compression") << QByteArray("banco = h:/x\n" + rest + "compressao = talvez\n")
                                     << "na linha 4, o valor de \"compressao\"";
    // A timeout of 0 is refused.
    QTest::newRow("bad timeout") << QByteArray("banco = h:/x\n" + rest + "tempo_conexao = 0\n")
                                 << "na linha 4, o valor de \"tempo_conexao\"";
    QTest::newRow("no password") << QByteArray("banco = h:/x\nusuario = u\n") << "falta a chave \"senha\"";
    // Empty content fails on "banco" first, while the "no password" row, which gives banco and
    // usuario, fails on "senha".
    QTest::newRow("empty file") << QByteArray() << "falta a chave \"banco\"";
    // The single high byte in the user name is not valid UTF-8, so the whole file is refused and
    // the message names the encoding.
    QTest::newRow("not UTF-8") << QByteArray("banco = h:/x\nusuario = Jo\xe3o\nsenha = s\n") << "UTF-8";
}

void TestServerConfig::wrongFileNamesFileAndLine()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    // parse must throw AppError; if it returns, QFAIL ends the row.
    try {
        serverconfig::parse(content, QStringLiteral("/opt/orbilane/servidor.conf"));
        QFAIL("the file was accepted");
    } catch (const AppError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("\"/opt/orbilane/servidor.conf\"")), qPrintable(e.message()));
        QVERIFY2(e.message().contains(expected), qPrintable(e.message()));
        QVERIFY2(!e.message().contains(QStringLiteral("segredo")), qPrintable(e.message()));
    }
}

void TestServerConfig::fileEveryoneCanReadIsRefused()
{
    QTemporaryDir dir;
    QFile file(serverconfig::fileBeside(dir.path()));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("banco = h:/x\nusuario = u\nsenha = segredo\n");
    file.close();

    // Readable by others means refused, with a chmod 640 hint; the next step shows that group read
    // alone is accepted.
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    try {
        serverconfig::readBeside(dir.path());
        QFAIL("a file everyone can read was accepted");
    } catch (const AppError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("chmod 640")), qPrintable(e.message()));
    }

    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    // readBeside returns an optional that is filled once the file passes the checks.
    QCOMPARE(serverconfig::readBeside(dir.path())->password, QStringLiteral("segredo"));

    // With only owner write left, the file cannot be read, and the message asks the person to join
    // the group; root bypasses file permissions, so the check is skipped for it.
    if (::geteuid() != 0) { // root reads any file
        QVERIFY(file.setPermissions(QFile::WriteOwner));
        try {
            serverconfig::readBeside(dir.path());
            QFAIL("an unreadable file was read");
        } catch (const AppError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("inclua sua conta no grupo")), qPrintable(e.message()));
        }
    }
}

void TestServerConfig::noFileMeansTheEmbeddedDatabase()
{
    QTemporaryDir dir;
    // A folder with no configuration file yields an empty optional rather than an exception.
    QVERIFY(!serverconfig::readBeside(dir.path()).has_value());
}

QTEST_GUILESS_MAIN(TestServerConfig)
#include "tst_serverconfig.moc"
