#pragma once
// A print dialog answered as an operator does: the last printer of its list
// (printing to a file) and the file's name typed in; and a watch that fails a
// test at once when a dialog opens where none may.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QString>
#include <QTimer>
#include <functional>

// While it lives, every print dialog shown is answered by printing to the file
// `fileFor(n)`, n counting the dialogs from 1; one without those boxes is
// cancelled.
class PrintDialogAnswer {
public:
    explicit PrintDialogAnswer(std::function<QString(int)> fileFor) : m_fileFor(std::move(fileFor))
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] { answer(); });
        m_poll.start(10);
    }
    // How many dialogs were shown.
    int dialogs() const { return m_dialogs; }

private:
    void answer()
    {
        auto *d = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        if (!d || !d->isVisible() || d->property("answered").toBool())
            return;
        d->setProperty("answered", true);
        ++m_dialogs;
        auto *list = d->findChild<QComboBox *>("printers");
        auto *file = d->findChild<QLineEdit *>("filename");
        if (!list || !file) {
            d->reject();
            return;
        }
        list->setCurrentIndex(list->count() - 1);
        file->setText(m_fileFor(m_dialogs));
        d->accept();
    }

    std::function<QString(int)> m_fileFor;
    QTimer m_poll;
    int m_dialogs = 0;
};

// While it lives, a print dialog (or any other modal dialog but a message box)
// that opens fails the test at once: it is recorded and cancelled, so the test
// goes on instead of waiting on it. For prints that must be refused before any
// dialog is shown.
class NoModalDialog {
public:
    NoModalDialog()
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] { refuse(); });
        m_poll.start(10);
    }
    // Each dialog that opened: its class and window title.
    QStringList opened;

private:
    void refuse()
    {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || qobject_cast<QMessageBox *>(w) || w->property("refused").toBool())
            return;
        w->setProperty("refused", true);
        const QString what = QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(" \"")
                             + w->windowTitle() + QLatin1Char('"');
        opened << what;
        ADD_FAILURE() << "a dialog opened where none may: " << what.toStdString();
        if (auto *d = qobject_cast<QDialog *>(w))
            d->reject();
        else
            w->close();
    }

    QTimer m_poll;
};
