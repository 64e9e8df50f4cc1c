#include "common/dialogs.h"

#include <QApplication>
#include <QMessageBox>

static DialogResponder *g_responder = nullptr;

void setDialogResponder(DialogResponder *responder) { g_responder = responder; }
DialogResponder *dialogResponder() { return g_responder; }

void msg(const QString &text)
{
    if (g_responder) {
        g_responder->message(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("VARNOLAB"), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

static bool question(const QString &text, bool defaultYes)
{
    if (g_responder)
        return g_responder->questionWithDefault(text, defaultYes);
    QMessageBox box(QMessageBox::Question, QStringLiteral("VARNOLAB"), text,
                    QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    box.setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool ask(const QString &text) { return question(text, true); }

bool askDefaultNo(const QString &text) { return question(text, false); }
