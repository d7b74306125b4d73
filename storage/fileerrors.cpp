/*
 * Turns a failed file operation into a Portuguese cause. The errno overload maps common codes to
 * fixed phrases, several codes sharing one, and gives other codes the system's own text. The
 * QFileDevice overload first tries to recover the errno behind Qt's error text, so both overloads
 * give the same phrase for the same cause. Failing that, it names the kind of failure that
 * QFileDevice reports.
 */
#include "storage/fileerrors.h"

#include <QFileDevice>

#include <cerrno>
#include <cstring>

// Codes listed under one case share one phrase, e.g. EACCES and EPERM both give the permission
// text; 0 stands for a failure whose code was not kept.
QString fileErrorText(int errnoValue)
{
    switch (errnoValue) {
    case ENOSPC:
        return QStringLiteral("não há espaço livre no disco");
    case EDQUOT:
        return QStringLiteral("a cota de espaço em disco do usuário se esgotou");
    case EFBIG:
        return QStringLiteral("o arquivo é grande demais para o sistema de arquivos de destino");
    case EROFS:
        return QStringLiteral("o disco ou a pasta de destino é somente leitura");
    case ENAMETOOLONG:
        return QStringLiteral("o nome do arquivo é longo demais para o sistema de arquivos de destino");
    case EACCES:
    case EPERM:
        return QStringLiteral("não há permissão para gravar nesse local");
    case ENOENT:
        return QStringLiteral("a pasta de destino não existe mais");
    case ENOTDIR:
        return QStringLiteral("uma parte do caminho não é uma pasta");
    case EISDIR:
        return QStringLiteral("já existe uma pasta com esse nome");
    case EEXIST:
        return QStringLiteral("já existe um arquivo com esse nome");
    case EINVAL:
    case EILSEQ:
        return QStringLiteral("o sistema de arquivos de destino não aceita esse nome de arquivo");
    case ETXTBSY:
    case EBUSY:
        return QStringLiteral("o arquivo está em uso por outro programa");
    case EIO:
        return QStringLiteral("erro de leitura ou gravação no disco (o disco pode estar danificado ou ter "
                              "sido desconectado)");
    case ENODEV:
    case ENXIO:
        return QStringLiteral("o disco de destino não está disponível (pode ter sido desconectado)");
    case ESTALE:
    case ENOTCONN:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ETIMEDOUT:
        return QStringLiteral("a pasta de rede não está acessível");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("há arquivos demais abertos no sistema");
    case ENOMEM:
        return QStringLiteral("não há memória suficiente");
    case ELOOP:
        return QStringLiteral("o caminho tem atalhos (links simbólicos) em excesso ou em ciclo");
    case EXDEV:
        return QStringLiteral("o arquivo não pode ser movido entre discos diferentes");
    case 0:
        return QStringLiteral("erro desconhecido do sistema");
    default:
        // Rare codes: the system's own text, named as such.
        return QStringLiteral("erro do sistema %1 (%2)").arg(errnoValue).arg(QString::fromLocal8Bit(std::strerror(errnoValue)));
    }
}

namespace {

// The error code whose text Qt would have given, 0 when none matches. Qt
// writes qt_error_string(errno) into a file's errorString.
int errnoOfQtText(const QString &text)
{
    // An empty errorString is never scanned: it gives 0 at once, so the caller names the kind of
    // failure instead.
    if (text.isEmpty())
        return 0;
    // Tries each code from 1 to 199 and returns the first whose Qt text equals the given one; a
    // text Qt built for any other code gives 0.
    for (int code = 1; code < 200; ++code) {
        if (qt_error_string(code) == text)
            return code;
    }
    return 0;
}

} // namespace

QString fileErrorText(const QFileDevice &file)
{
    const QString qtText = file.errorString();
    // When Qt's text traces back to a code, only that code's phrase is returned and Qt's text is
    // dropped, e.g. a text matching ENOSPC gives "não há espaço livre no disco".
    if (const int code = errnoOfQtText(qtText))
        return fileErrorText(code);
    QString kind;
    // No code matched: the phrase comes from the error kind, and NoError or any kind not listed
    // gets the unknown-error phrase.
    switch (file.error()) {
    case QFileDevice::OpenError:
        kind = QStringLiteral("o arquivo não pôde ser criado ou aberto");
        break;
    case QFileDevice::WriteError:
        kind = QStringLiteral("a gravação falhou (o disco pode estar cheio ou ter sido desconectado)");
        break;
    case QFileDevice::ReadError:
        kind = QStringLiteral("a leitura falhou");
        break;
    case QFileDevice::PermissionsError:
        kind = QStringLiteral("não há permissão para gravar nesse local");
        break;
    case QFileDevice::ResourceError:
        kind = QStringLiteral("faltaram recursos do sistema (espaço em disco, memória ou arquivos abertos)");
        break;
    case QFileDevice::RenameError:
    case QFileDevice::CopyError:
        kind = QStringLiteral("o arquivo não pôde ser colocado no lugar do anterior");
        break;
    default:
        kind = QStringLiteral("erro desconhecido do sistema");
        break;
    }
    // Qt's text is added in parentheses only when it is non-empty, e.g. WriteError with text T
    // gives the write-failed phrase followed by " (T)".
    return qtText.isEmpty() ? kind : kind + QStringLiteral(" (") + qtText + u')';
}
