// The reading pane: the focused task's description, showing or hiding the
// pane, and keeping the zoom slider in step with the pane's own zoom.
#include "mainwindow/uMain.h"
#include "platform/rtf/rtfreader.h"
#include "platform/ui/busycursor.h"
#include "platform/ui/errorreportingapplication.h"
#include "platform/ui/zoomslider.h"
#include "platform/ui/zoomtextview.h"
#include "storage/apperror.h"
#include "storage/compression.h"
#include "storage/dataset.h"
#include "storage/fbquery.h"
#include "storage/ufDataModule.h"
#include "users/session.h"

#include <QStatusBar>
#include <QToolButton>

#include <optional>

namespace {

// Bytes of RTF from which loading shows the wait cursor (about a quarter of a second).
constexpr qsizetype kLongDescription = 1024 * 1024;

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
    const QByteArray compressed = FDQryTarefasDetalhes->isOpen()
                                      ? FDQryTarefasDetalhes->value(QStringLiteral("DESCRICAO")).toByteArray()
                                      : QByteArray();
    QByteArray content;
    try {
        content = decompressedBytes(compressed);
    } catch (...) {
        // Never leave another task's description under this one.
        reTarefa->clear();
        throw;
    }
    // A long description takes a moment to lay out: the person sees that it is coming.
    std::optional<BusyCursor> busy;
    if (content.size() > kLongDescription) {
        statusBar()->showMessage(QStringLiteral("Carregando a descrição da tarefa..."));
        busy.emplace();
    }
    rtf::loadInto(*reTarefa->document(), content);
    if (busy)
        statusBar()->clearMessage();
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
