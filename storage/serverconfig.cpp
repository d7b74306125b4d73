/*
 * Reads database server connection settings from a key=value text file beside the executable.
 * readBeside returns nothing when no such file is there. read refuses a file that other accounts
 * can read or that is over 64 KiB, and explains an unreadable one through the file's group. parse
 * checks UTF-8, each line's form, known and unrepeated keys and each value's range before filling
 * FbConnection::Settings. Every problem throws AppError naming the file and, where there is one,
 * the line.
 */
#include "storage/serverconfig.h"

#include "storage/apperror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

#include <grp.h>
#include <sys/stat.h>

namespace serverconfig {

namespace {

const QString kFileName = QStringLiteral("servidor.conf");

[[noreturn]] void refuse(const QString &fileName, const QString &reason)
{
    throw AppError(QStringLiteral("O arquivo de configuração \"%1\" não pode ser usado: %2").arg(fileName, reason));
}

[[noreturn]] void refuseLine(const QString &fileName, int line, const QString &reason)
{
    // Line numbers here are 1-based, as counted in parse.
    refuse(fileName, QStringLiteral("na linha %1, %2").arg(line).arg(reason));
}

QString groupOf(const QString &fileName)
{
    struct stat st;
    // stat needs no read right on the file itself, so the group can be named even when opening
    // failed. A gid with no group entry is shown as its number; an empty result means stat failed.
    if (::stat(QFile::encodeName(fileName).constData(), &st) == 0) {
        if (const group *g = getgrgid(st.st_gid))
            return QString::fromLocal8Bit(g->gr_name);
        return QString::number(st.st_gid);
    }
    return QString();
}

bool validDatabase(const QString &value)
{
    // host, or [IPv6 address], then an optional /port or /service, then ':' and the path or alias
    static const QRegularExpression form(
        QStringLiteral(R"(^(\[[0-9A-Fa-f:.]+\]|[A-Za-z0-9._-]+)(/[A-Za-z0-9_-]+)?:\S.*$)"));
    const QRegularExpressionMatch m = form.match(value);
    if (!m.hasMatch())
        return false;
    // A service name after '/' is accepted as is; only a numeric port is range-checked, so "/0"
    // and "/70000" are refused and "/servico" passes.
    const QString port = m.captured(2).mid(1);
    bool numeric = false;
    const int number = port.toInt(&numeric);
    return !numeric || (number >= 1 && number <= 65535);
}

} // namespace

QString fileBeside(const QString &executableDir)
{
    return QDir(executableDir).filePath(kFileName);
}

FbConnection::Settings parse(const QByteArray &content, const QString &fileName)
{
    // A stateless decoder over the whole content makes hasError report an invalid sequence
    // anywhere in the file.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8(content);
    if (utf8.hasError())
        refuse(fileName, QStringLiteral("o texto não está em UTF-8."));

    FbConnection::Settings result;
    QHash<QString, int> seen;
    // Splitting on '\n' alone works for CRLF files too, because trimmed() removes the '\r'.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const int number = i + 1;
        const QString line = lines.at(i).trimmed();
        // Only whole lines are comments: a '#' after a value is part of the value, a password for
        // instance.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Only the first '=' separates, so "senha=a=b" gives the value "a=b".
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            refuseLine(fileName, number, QStringLiteral("falta o sinal \"=\" entre a chave e o valor."));
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        static const QStringList keys = {QStringLiteral("banco"), QStringLiteral("usuario"), QStringLiteral("senha"),
                                         QStringLiteral("compressao"), QStringLiteral("tempo_conexao")};
        if (key.isEmpty())
            refuseLine(fileName, number, QStringLiteral("falta a chave antes do sinal \"=\"."));
        if (!keys.contains(key))
            refuseLine(fileName, number,
                       QStringLiteral("a chave \"%1\" não é conhecida (as chaves são: %2).")
                           .arg(key.left(40), keys.join(QStringLiteral(", "))));
        // seen stores 1-based line numbers, so the default 0 means the key was not given yet.
        if (const int previous = seen.value(key); previous > 0)
            refuseLine(fileName, number,
                       QStringLiteral("a chave \"%1\" já foi dada na linha %2.").arg(key).arg(previous));
        seen.insert(key, number);
        if (value.isEmpty())
            refuseLine(fileName, number, QStringLiteral("falta o valor da chave \"%1\".").arg(key));

        if (key == QLatin1String("banco")) {
            if (!validDatabase(value))
                refuseLine(fileName, number,
                           QStringLiteral("o valor de \"banco\" deve ter a forma servidor[/porta]:caminho, "
                                          "por exemplo \"servidor/3050:/var/lib/orbilane/DATA.FDB\"."));
            result.database = value;
        } else if (key == QLatin1String("usuario")) {
            result.userName = value;
        } else if (key == QLatin1String("senha")) {
            result.password = value;
        } else if (key == QLatin1String("compressao")) {
            // "sim", "nao" and "não" are accepted; compression is on only for "sim".
            if (value != QLatin1String("sim") && value != QLatin1String("nao") && value != QStringLiteral("não"))
                refuseLine(fileName, number, QStringLiteral("o valor de \"compressao\" deve ser \"sim\" ou \"nao\"."));
            result.wireCompression = value == QLatin1String("sim");
        } else if (key == QLatin1String("tempo_conexao")) {
            bool ok = false;
            const int seconds = value.toInt(&ok);
            if (!ok || seconds < 1 || seconds > 300)
                refuseLine(fileName, number,
                           QStringLiteral("o valor de \"tempo_conexao\" deve ser um número de segundos de 1 a 300."));
            result.connectTimeoutSeconds = seconds;
        }
    }
    // compressao and tempo_conexao are optional and keep the defaults of Settings when absent.
    for (const char *required : {"banco", "usuario", "senha"}) {
        if (!seen.contains(QLatin1String(required)))
            refuse(fileName, QStringLiteral("falta a chave \"%1\".").arg(QLatin1String(required)));
    }
    return result;
}

FbConnection::Settings read(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        const QString group = groupOf(fileName);
        refuse(fileName, group.isEmpty()
                             ? QStringLiteral("ele não pode ser lido (%1).").arg(file.errorString())
                             : QStringLiteral("sua conta não tem permissão para lê-lo. Peça ao administrador que "
                                              "inclua sua conta no grupo \"%1\".")
                                   .arg(group));
    }
    // It holds the password of the server's account.
    if (file.permissions() & QFileDevice::ReadOther)
        refuse(fileName, QStringLiteral("ele guarda a senha do banco de dados e pode ser lido por qualquer conta "
                                        "desta máquina. Peça ao administrador que o deixe legível só para o grupo "
                                        "do programa (chmod 640 \"%1\").")
                             .arg(fileName));
    // The file is refused above 64 KiB before readAll loads it.
    if (file.size() > 64 * 1024)
        refuse(fileName, QStringLiteral("ele é grande demais para um arquivo de configuração."));
    return parse(file.readAll(), fileName);
}

std::optional<FbConnection::Settings> readBeside(const QString &executableDir)
{
    const QString fileName = fileBeside(executableDir);
    // A dangling link is not reported by exists() but is by isSymLink(), so it reaches read() and
    // is refused with a reason instead of being ignored.
    if (!QFileInfo::exists(fileName) && !QFileInfo(fileName).isSymLink())
        return std::nullopt;
    return read(fileName);
}

} // namespace serverconfig
