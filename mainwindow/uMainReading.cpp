// The reading pane: the focused task's description, showing or hiding the
// pane, and keeping the zoom slider in step with the pane's own zoom.
#include "mainwindow/uMain.h"
#include "mainwindow/descriptionloader.h"
#include "platform/ui/errorreportingapplication.h"
#include "platform/ui/zoomslider.h"
#include "platform/ui/zoomtextview.h"
#include "storage/apperror.h"
#include "storage/dataset.h"
#include "storage/fbquery.h"
#include "storage/ufDataModule.h"
#include "users/session.h"

#include <QStatusBar>
#include <QToolButton>

namespace {

// Stored (compressed) bytes from which a description is read on the loader's
// thread: 200 to 450 KB of RTF, under 10 ms of reading here. Reading grows with
// the size (a fifth of a second at 8 MB), which the window must not wait for.
constexpr qsizetype kReadAside = 64 * 1024;

const QString kLoadingMessage = QStringLiteral("Carregando a descrição da tarefa...");

} // namespace

void TfrmMain::ReopenDetalhes()
{
    // Runs while the list or its focus is changing: a description that cannot
    // be read leaves the pane empty and is reported afterwards, so that the
    // focused task, the highlighted row and the count still get set.
    try {
        FDQryTarefasDetalhes->close();
        FDQryTarefasDetalhes->setParam(QStringLiteral("ID"), FDQryTarefas->value(QStringLiteral("ID")).toLongLong());
        if (FDQryTarefas->currentRow() >= 0)
            FDQryTarefasDetalhes->open();
        FDQryTarefasDetalhesAfterOpen();
    } catch (const AppError &e) {
        reTarefa->clear();
        ErrorReportingApplication::reportErrorLater(e.message());
    }
}

void TfrmMain::FDQryTarefasDetalhesAfterOpen()
{
    const QByteArray stored = FDQryTarefasDetalhes->isOpen()
                                  ? FDQryTarefasDetalhes->value(QStringLiteral("DESCRICAO")).toByteArray()
                                  : QByteArray();
    const QFont font = reTarefa->document()->defaultFont();
    if (stored.size() > kReadAside) {
        // Never leave another task's description under this one meanwhile.
        reTarefa->clear();
        statusBar()->showMessage(kLoadingMessage);
        m_descriptions->load(stored, font);
        return;
    }
    m_descriptions->cancel(); // a long one, still being read
    clearLoadingMessage();
    showDescription(DescriptionLoader::read(stored, font));
}

void TfrmMain::showDescription(QTextDocument *document)
{
    reTarefa->setDocument(document);
    clearLoadingMessage();
}

void TfrmMain::descriptionFailed(const QString &message)
{
    clearLoadingMessage();
    ErrorReportingApplication::reportErrorLater(message);
}

void TfrmMain::clearLoadingMessage()
{
    if (statusBar()->currentMessage() == kLoadingMessage)
        statusBar()->clearMessage();
}

void TfrmMain::waitForDescription()
{
    m_descriptions->waitUntilAnswered();
}

void TfrmMain::btPainelLeituraOpenClick()
{
    const bool shown = btPainelLeituraOpen->isChecked();
    pnlPainelLeitura->setVisible(shown);
    if (CurrentUserId == 0)
        return;
    FbQuery q(DM->FDConn);
    q.sql() << QStringLiteral("Update USUARIO Set ")
            << QStringLiteral("FLAG_PAINEL_LEITURA = ") + QString::number(shown ? 1 : 0)
            << QStringLiteral("Where ID = ") + QString::number(CurrentUserId);
    q.execSql();
}

void TfrmMain::reTarefaMouseWheel()
{
    // The pane has zoomed itself; the slider follows once this event is done.
    QMetaObject::invokeMethod(this, &TfrmMain::SyncZoomFromPane, Qt::QueuedConnection);
}

void TfrmMain::SyncZoomFromPane()
{
    int numerator = 0, denominator = 0;
    reTarefa->zoomRatio(numerator, denominator);
    const int percent = denominator == 0 ? 100 : numerator * 100 / denominator;
    dxZoomTrackBar1->setValue(percent);
}
