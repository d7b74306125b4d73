#pragma once

#include <QByteArray>
#include <QFont>
#include <QObject>
#include <QThreadPool>

class QTextDocument;

// Reads a stored task description (compressed RTF) into a new QTextDocument on
// a thread of its own, so that a long one never holds up the window. Only the
// latest request is answered: starting another, or cancel(), drops the ones
// before it, whether they are still waiting, being read or read.
class DescriptionLoader : public QObject
{
    Q_OBJECT
public:
    explicit DescriptionLoader(QObject *parent = nullptr);
    ~DescriptionLoader() override;

    void load(const QByteArray &stored, const QFont &defaultFont);
    void cancel();
    bool isLoading() const { return m_loading; }
    // Runs the event loop until the latest request has been answered.
    void waitUntilAnswered();

    // Reads on the calling thread; throws AppError when the bytes cannot be decompressed.
    static QTextDocument *read(const QByteArray &stored, const QFont &defaultFont);

signals:
    // The receiver takes the document over.
    void loaded(QTextDocument *document);
    void failed(const QString &message);

private:
    QThreadPool m_pool;
    quint64 m_request = 0;
    bool m_loading = false;
};
