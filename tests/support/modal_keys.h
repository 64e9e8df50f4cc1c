#pragma once
// Answers the program's real message boxes by keys: while an instance lives
// no scripted responder is installed, and every message box that opens gets
// the key given (Enter by default: its default button). Each box's text, the
// caption of its default button and the window it belongs to are recorded.
#include "common/dialogs.h"
#include "support/keys.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

class ModalKeys {
public:
    explicit ModalKeys(int key = Qt::Key_Return) : m_key(key), m_saved(dialogResponder())
    {
        setDialogResponder(nullptr);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(10);
    }
    ~ModalKeys() { setDialogResponder(m_saved); }
    ModalKeys(const ModalKeys &) = delete;
    ModalKeys &operator=(const ModalKeys &) = delete;

    QStringList texts;            // every box, in order
    QStringList defaultButtons;   // the caption of each box's default button
    QList<QPointer<QWidget>> owners;   // the window each box belongs to

private:
    void poll()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box->property("answeredByKeys").toBool())
            return;
        box->setProperty("answeredByKeys", true);
        texts << box->text();
        owners << box->parentWidget();
        QPushButton *def = box->defaultButton();
        defaultButtons << (def ? def->text().remove('&') : QString());
        QWidget *target = QApplication::focusWidget();
        if (!target || target->window() != box)
            target = def ? static_cast<QWidget *>(def) : box;
        pressKey(target, m_key);
    }

    int m_key;
    DialogResponder *m_saved;
    QTimer m_timer;
};
