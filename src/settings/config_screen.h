#pragma once
// Configuration screen: the data database's configuration record in one box
// per setting, stored with UPDATE.
#include "common/screens.h"

#include <QHash>

class QLineEdit;
class QPushButton;

class FRM_CONFO : public Screen {
    Q_OBJECT
public:
    explicit FRM_CONFO(QWidget *parent = nullptr);
    void formLoad() override;
    void formActivate() override;

    QLineEdit *box(const QString &name) const;
    // UPDATE: stores the boxes; true when the record was stored.
    bool Command7_Click();
    // Esc question: true when the screen was closed.
    bool ES_CALL2();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *e) override;

private:
    void build();
    void tint(QLineEdit *box, bool red);

    QHash<QString, QLineEdit *> m_boxes;
    QPushButton *m_update = nullptr;
    bool m_firstShow = true;
};
