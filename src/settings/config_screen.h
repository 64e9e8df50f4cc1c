#pragma once
// Configuration screen: the data database's configuration record in one box
// per setting, stored with UPDATE.
#include "common/screens.h"
#include "settings/config_fields.h"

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
    // Shows what is stored (only the boxes named in `only`, when given) and
    // takes it as what the screen read.
    void showStored(const ConfigLoadResult &r, const QStringList *only);

    QHash<QString, QLineEdit *> m_boxes;
    QPushButton *m_update = nullptr;
    ConfigLoadResult m_read;   // the stored configuration as the boxes were last filled from it
    bool m_firstShow = true;
};
