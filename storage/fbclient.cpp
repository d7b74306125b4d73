#include "storage/fbclient.h"

#include "storage/win1252.h"

#include "storage/apperror.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QStringDecoder>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>

using namespace Firebird;

namespace fbclient {

IMaster *master()
{
    static IMaster *m = fb_get_master_interface();
    return m;
}

IUtil *util()
{
    static IUtil *u = master()->getUtilInterface();
    return u;
}

QString statusText(const IStatus *status)
{
    char buffer[2048];
    util()->formatStatus(buffer, sizeof buffer, const_cast<IStatus *>(status));
    // The engine writes its own messages in the system's code page (UTF-8 on
    // Debian), but the texts of the database's exceptions and the values it
    // quotes come in the connection's character set, Windows-1252.
    const QByteArray bytes(buffer);
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8(bytes);
    return (utf8.hasError() ? win1252::decode(bytes.constData(), unsigned(bytes.size())) : text).trimmed();
}

namespace {

bool hasArgument(const IStatus *status, ISC_STATUS tag, ISC_STATUS value)
{
    const intptr_t *v = const_cast<IStatus *>(status)->getErrors();
    // The vector is a sequence of (tag, value) pairs, ended by isc_arg_end.
    for (int i = 0; v[i] != isc_arg_end && i < 40; i += 2) {
        if (v[i] == tag && v[i + 1] == value)
            return true;
    }
    return false;
}

bool hasCode(const IStatus *status, ISC_STATUS code)
{
    return hasArgument(status, isc_arg_gds, code);
}

// The system's error `code` behind a failed file operation: a local engine
// gives the code; a server, the text of it on its own machine (`english`, a
// server's usual language, or this machine's own).
bool hasSystemError(const IStatus *status, int code, const char *english)
{
    if (hasArgument(status, isc_arg_unix, code))
        return true;
    const intptr_t *v = const_cast<IStatus *>(status)->getErrors();
    for (int i = 0; v[i] != isc_arg_end && i < 40; i += 2) {
        if (v[i] != isc_arg_interpreted)
            continue;
        const auto *text = reinterpret_cast<const char *>(v[i + 1]);
        if (qstrcmp(text, english) == 0 || qstrcmp(text, std::strerror(code)) == 0)
            return true;
    }
    return false;
}

bool saysClassicMode(const QByteArray &conf)
{
    for (QByteArray line : conf.split('\n')) {
        if (const qsizetype hash = line.indexOf('#'); hash >= 0)
            line.truncate(hash);
        line = line.trimmed();
        const qsizetype eq = line.indexOf('=');
        if (eq > 0 && line.left(eq).trimmed().compare("ServerMode", Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed().compare("Classic", Qt::CaseInsensitive) == 0;
    }
    return false;
}

} // namespace

bool isUpdateConflict(const FbException &e)
{
    return hasCode(e.getStatus(), isc_update_conflict);
}

bool isConnectionLost(const IStatus *status)
{
    for (const ISC_STATUS code : {isc_network_error, isc_net_read_err, isc_net_write_err, isc_lost_db_connection,
                                  isc_att_shutdown, isc_conn_lost, isc_shutdown, isc_net_server_shutdown})
        if (hasCode(status, code))
            return true;
    return false;
}

namespace {

std::function<void()> &accountGoneHandler()
{
    static std::function<void()> handler;
    return handler;
}

} // namespace

void onAccountGone(std::function<void()> handler)
{
    accountGoneHandler() = std::move(handler);
}

void raise(const FbException &e, const QString &context, Moment moment)
{
    const IStatus *status = e.getStatus();
    const QString engine = statusText(status);
    QString sentence = context;
    const auto add = [&sentence](const QString &more) {
        sentence = sentence.isEmpty() ? more : sentence + QLatin1Char(' ') + more;
    };
    if (hasCode(status, isc_except) && engine.contains(QLatin1String("E_CONTA_AUSENTE"))) {
        if (accountGoneHandler() && QCoreApplication::instance())
            QMetaObject::invokeMethod(QCoreApplication::instance(), accountGoneHandler(), Qt::QueuedConnection);
        throw AccountGone();
    }
    if (hasCode(status, isc_lock_conflict) || hasCode(status, isc_deadlock) || hasCode(status, isc_update_conflict)
        || hasCode(status, isc_lock_timeout)) {
        // The sentence says all a person can act on; the engine's lock details are for the log.
        qWarning().noquote() << engine;
        throw ConcurrentUpdate();
    } else if (hasCode(status, isc_login)) {
        add(QStringLiteral("O servidor do banco de dados recusou o usuário ou a senha do arquivo de configuração."));
    } else if (hasCode(status, isc_net_connect_err) || hasCode(status, isc_net_lookup_err)
               || hasCode(status, isc_connect_reject) || hasCode(status, isc_net_init_error)
               || (moment != Moment::Working && isConnectionLost(status))) {
        add(QStringLiteral("O servidor do banco de dados não respondeu. Verifique se ele está ligado e se esta "
                           "máquina o alcança pela rede."));
    } else if (moment == Moment::Creating
               && ((hasCode(status, isc_io_create_err) && hasSystemError(status, EEXIST, "File exists"))
                   || hasCode(status, isc_obj_in_use))) {
        // Creating over an existing database, closed ("File exists") or in use
        // (on a server: the engine's own refusals, in English).
        add(QStringLiteral("Ele já existe e não será substituído; para dar a ele o que as versões novas do programa "
                           "acrescentam, use orbilane-createdb --atualizar."));
        throw AppError(sentence);
    } else if (isConnectionLost(status)) {
        add(QStringLiteral("A conexão com o servidor do banco de dados foi perdida; o que já estava gravado "
                           "continua gravado. Tente de novo quando o servidor voltar a responder."));
    }
    if (sentence.isEmpty())
        throw AppError(engine);
    throw AppError(sentence + QStringLiteral("\n\n") + engine);
}

void useRootBesideExecutable(const QString &executableDir)
{
    const QDir root(QDir(executableDir).filePath(QStringLiteral("firebird")));
    // Without its own configuration the engine falls back to its exclusive
    // mode and locks every other program out of the database: refuse instead.
    static const char *const needed[] = {"firebird.conf", "firebird.msg", "intl/libfbintl.so", "intl/fbintl.conf"};
    for (const char *name : needed) {
        QFile file(root.filePath(QLatin1String(name)));
        if (!file.open(QIODevice::ReadOnly))
            throw AppError(QStringLiteral("O banco de dados não foi aberto: falta o arquivo \"%1\" do motor do banco "
                                          "de dados, ou ele não pode ser lido. Sem ele, o banco de dados ficaria "
                                          "bloqueado para os demais usuários. Reinstale o programa.")
                               .arg(file.fileName()));
        if (qstrcmp(name, "firebird.conf") == 0 && !saysClassicMode(file.readAll()))
            throw AppError(QStringLiteral("O banco de dados não foi aberto: o arquivo \"%1\" não põe o motor do banco "
                                          "de dados no modo Classic (ServerMode = Classic), o único em que várias "
                                          "pessoas usam o banco de dados ao mesmo tempo. Reinstale o programa.")
                               .arg(file.fileName()));
    }
    setenv("FIREBIRD", QFile::encodeName(root.path()).constData(), 1);
}

void cacheLocalTimeZone()
{
    if (qEnvironmentVariableIsEmpty("TZ") && QFileInfo::exists(QStringLiteral("/etc/localtime")))
        setenv("TZ", ":/etc/localtime", 1);
}

} // namespace fbclient
