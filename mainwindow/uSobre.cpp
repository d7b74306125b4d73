/*
 * The product information dialog, built in full by its constructor. showEvent fills in the build
 * number and centres the window each time it is shown. The link is not opened by the label itself:
 * activating it calls lblLinkClick, which hands the page to the shell.
 */
#include "mainwindow/uSobre.h"

#include "platform/ui/appstyle.h"
#include "platform/ui/shellopen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Used twice: as the bold header and, followed by a period, as the body text.
const QString kTitle = QStringLiteral("Orbilane 2026 - Gestão de Tarefas");

} // namespace

QString TfrmSobre::versionText()
{
    // Four numbers, as the version of an executable has them.
    QStringList parts = QStringLiteral(ORBILANE_VERSION).split(u'.');
    while (parts.size() < 4)
        parts << QStringLiteral("0");
    for (QString &p : parts)
        p = QString::number(p.toInt());
    return parts.mid(0, 4).join(u'.');
}

QString TfrmSobre::supportUrl()
{
    return QStringLiteral("https://www.orbilane.example/suporte");
}

TfrmSobre::TfrmSobre(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSobre"));
    setWindowTitle(QStringLiteral("Informações do Produto"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(494, 423);
    // If the requested font is not installed exactly, the dialog falls back to the application's
    // UI family at the same size.
    QFont font(QStringLiteral("Tahoma"), 8);
    if (!QFontInfo(font).exactMatch())
        font = QFont(uiFontFamily(), 8);
    setFont(font);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(8);

    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("pnlTitulo"));
    header->setFixedHeight(52);
    header->setAutoFillBackground(true);
    // With autoFillBackground set, a white Window colour paints the header white whatever the
    // style's default is.
    QPalette white = header->palette();
    white.setColor(QPalette::Window, Qt::white);
    header->setPalette(white);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(12, 0, 12, 0);
    auto *title = new QLabel(kTitle);
    title->setObjectName(QStringLiteral("lblTitulo"));
    QFont bold = font;
    bold.setBold(true);
    title->setFont(bold);
    headerLayout->addWidget(title);
    layout->addWidget(header);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    auto *text = new QLabel(kTitle + u'.');
    text->setObjectName(QStringLiteral("lblTexto"));
    text->setWordWrap(true);
    // The fixed size keeps the wrapped text from resizing the fixed-size dialog.
    text->setFixedSize(478, 68);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    body->addWidget(text);

    lblLink = new QLabel;
    lblLink->setObjectName(QStringLiteral("lblLink"));
    lblLink->setTextFormat(Qt::RichText);
    // The address is HTML-escaped so that a quote or ampersand cannot break the href attribute.
    lblLink->setText(QStringLiteral("<a href=\"%1\">Obtenha informações sobre atualizações para este produto</a>")
                         .arg(supportUrl().toHtmlEscaped()));
    lblLink->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // With external opening off, linkActivated is the only thing a click does.
    lblLink->setOpenExternalLinks(false);
    lblLink->setCursor(Qt::PointingHandCursor);
    connect(lblLink, &QLabel::linkActivated, this, &TfrmSobre::lblLinkClick);
    body->addWidget(lblLink);

    lblBuild = new QLabel;
    lblBuild->setObjectName(QStringLiteral("lblBuild"));
    body->addWidget(lblBuild);
    body->addStretch(1);
    layout->addLayout(body, 1);

    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 0, 8, 0);
    buttons->addStretch(1);
    auto *close = new QPushButton(QStringLiteral("Fechar"));
    close->setObjectName(QStringLiteral("btFechar"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(close);
    layout->addLayout(buttons);
}

void TfrmSobre::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    lblBuild->setText(QStringLiteral("Build: ") + versionText());
    // Centred only after the base showEvent, and only when the window has a screen; otherwise it
    // stays where it is.
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void TfrmSobre::lblLinkClick()
{
    ShellOpen::openUrl(supportUrl()); // as "Suporte": failures are not reported
}
