/*
 * Reads and writes the report and bill printer names kept in the RPTSS row of this counter's home
 * file, and provides the screen that edits them. The screen lists the installed printers, and
 * Enter on the list copies the current one into the box picked by the radio buttons. SAVE calls
 * savePrinterNames, which re-reads the row inside a transaction and lays the boxes' changes over
 * what is stored now, refusing on a change by another counter. m_read is the shared base: formLoad
 * sets it, and every SAVE that writes or meets a conflict replaces it with the stored names, so
 * formLoad must run before SAVE can succeed.
 */
#include "settings/printer_setup.h"

#include "common/changed_meanwhile.h"
#include "common/dialogs.h"
#include "common/printers.h"
#include "common/role_gate.h"
#include "common/ui.h"
#include "data/db.h"
#include "data/process_values.h"
#include "data/settings.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The printers are this counter's own: their home's file.
db::File printersFile() { return homeFile(QStringLiteral("d_kot_printer")); }

} // namespace

PrinterNames readPrinterNames()
{
    PrinterNames n;
    // Only the first RPTSS row is read. An error or no row returns with rowFound false and empty
    // names.
    QSqlQuery q = db::run(printersFile(), "SELECT D_KOT_PRINTER, D_BILL_PRINTER FROM RPTSS", {}, &n.error);
    if (!n.error.isEmpty() || !q.next())
        return n;
    n.rowFound = true;
    // The Null flags are taken before db::text turns the values into box text, so a Null column
    // stays distinguishable from its text.
    n.kotNull = q.value(0).isNull();
    n.billNull = q.value(1).isNull();
    n.kot = db::text(q.value(0));
    n.bill = db::text(q.value(1));
    return n;
}

void loadPrinterSettings(const PrinterNames &names)
{
    if (!names.rowFound)
        return;
    // Example: a Null D_KOT_PRINTER loads as one blank, and a stored name loads as itself.
    settings().d_kot_printer = names.kotNull ? QStringLiteral(" ") : names.kot;
    settings().d_bill_printer = names.billNull ? QStringLiteral(" ") : names.bill;
}

PrinterSave savePrinterNames(const QString &kotBox, const QString &billBox, const PrinterNames &asRead)
{
    PrinterSave out;
    // An empty box and one blank compare and write alike, so emptying a box where the stored name
    // is Null or blank is not a change.
    const auto w = [](const QString &box) { return box.isEmpty() ? QStringLiteral(" ") : box; };
    // What is read from here on holds until the commit.
    db::Transaction tx(printersFile());
    if (!tx.ok()) {
        out.message = tx.error();
        return out;
    }
    // The row is re-read inside the transaction so that the values laid over are the ones the
    // UPDATE replaces.
    out.now = readPrinterNames();
    if (out.now.error.isEmpty() && !out.now.rowFound)
        out.now.error = QStringLiteral("THE CONFIGURATION RECORD (RPTSS) HAS NO ROW");
    if (!out.now.error.isEmpty()) {
        out.message = out.now.error;
        return out;
    }
    // Example: read A, box A, stored B keeps B; read A, box C, stored A writes C; read A, box C,
    // stored B is a conflict.
    const LaidOver laid = layOverStored(
        {{QStringLiteral("REPORT PRINTER"), w(asRead.kot), w(kotBox), w(out.now.kot), out.now.kot.trimmed()},
         {QStringLiteral("BILL PRINTER"), w(asRead.bill), w(billBox), w(out.now.bill), out.now.bill.trimmed()}});
    if (!laid.conflicts.empty()) {
        out.changedMeanwhile = true;
        out.message = laid.message + shownAgainText(QStringLiteral("SAVE"));
        return out;   // rolled back: nothing written
    }
    const QString kot = laid.values[0].toString(), bill = laid.values[1].toString();
    QString err;
    // There is no WHERE, so every RPTSS row in the file takes both names. Zero rows affected means
    // the row disappeared after the read.
    QSqlQuery q = db::run(printersFile(), "UPDATE RPTSS SET D_KOT_PRINTER = ?, D_BILL_PRINTER = ?", {kot, bill}, &err);
    if (err.isEmpty() && q.numRowsAffected() < 1)
        err = QStringLiteral("THE CONFIGURATION RECORD (RPTSS) HAS NO ROW");
    // The commit runs only after a successful update, and any error returns with the transaction
    // uncommitted.
    if (err.isEmpty())
        tx.commit(&err);
    if (!err.isEmpty()) {
        out.message = err;
        return out;
    }
    // Both columns now hold text (at least one blank), so neither is Null any more.
    out.now.kot = kot;
    out.now.bill = bill;
    out.now.kotNull = out.now.billNull = false;
    settings().d_kot_printer = kot;
    settings().d_bill_printer = bill;
    out.ok = true;
    return out;
}

FRMPRINTER::FRMPRINTER(QWidget *parent) : Screen(parent)
{
    setObjectName("FRMPRINTER");
    setWindowTitle("PRINTER ");
    setBackground(this, SCREEN_BACKGROUND);

    placed<QGroupBox>(this, nullptr, 2880, 240, 3615, 975, "CHOOSE");
    m_report = placed<QRadioButton>(this, "Option1", 3240, 600, 1095, 375, "REPORT");
    m_billOption = placed<QRadioButton>(this, "Option2", 4680, 600, 1215, 375, "BILL");

    placed<QLabel>(this, "Label2", 480, 1680, 1695, 495, "REPORT PRINTER");
    m_kot = placed<QLineEdit>(this, "TXT_KOT", 2760, 1560, 3735, 615);
    placed<QLabel>(this, "Label1", 480, 2280, 1695, 615, "BILL PRINTER");
    m_bill = placed<QLineEdit>(this, "TXT_BILL", 2760, 2280, 3735, 615);

    m_list = placed<QListWidget>(this, "List2", 2760, 3000, 3735, 2160);
    {
        QPalette p = m_list->palette();
        p.setColor(QPalette::Base, QColor(255, 192, 255));
        m_list->setPalette(p);
        QFont f(QStringLiteral("MS Sans Serif"));
        f.setPointSize(12);
        m_list->setFont(f);
    }
    // Enter on the list is caught in eventFilter, where it copies the chosen name.
    m_list->installEventFilter(this);

    m_save = placed<QPushButton>(this, "Command1", 3720, 5400, 1215, 495, "SAVE");
    connect(m_save, &QPushButton::clicked, this, [this] { Command1_Click(); });

    // Tab order: list, SAVE, bill box, report box, then the two options.
    setTabOrder(m_list, m_save);
    setTabOrder(m_save, m_bill);
    setTabOrder(m_bill, m_kot);
    setTabOrder(m_kot, m_report);
    setTabOrder(m_report, m_billOption);
}

void FRMPRINTER::formLoad()
{
    m_list->addItems(printers::installed());
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);

    const PrinterNames names = readPrinterNames();
    // m_read is kept even when the read failed: its error or missing row makes SAVE refuse until
    // the screen is opened again.
    m_read = names;
    pv().CONN_OPEN = false;
    if (!names.error.isEmpty()) {
        msg(QStringLiteral("PRINTER SETUP COULD NOT BE READ: ") + names.error);
    } else if (!names.rowFound) {
        msg(QStringLiteral("PRINTER SETUP COULD NOT BE READ: THE CONFIGURATION RECORD (RPTSS) HAS NO ROW"));
    } else {
        m_kot->setText(names.kot);
        m_bill->setText(names.bill);
        loadPrinterSettings(names);
    }
    // REPORT is checked by default, so the list's Enter fills the report box unless BILL is
    // chosen.
    m_report->setChecked(true);
    m_list->setFocus(Qt::OtherFocusReason);
}

void FRMPRINTER::formActivate() { placeTwips(this, 600, 600, 7000, 7000); }

bool FRMPRINTER::SelectPrinter(const QString &deviceName) { return printers::select(deviceName); }

void FRMPRINTER::listEnter()
{
    QListWidgetItem *item = m_list->currentItem();
    if (!item) {
        msg("NO PRINTER IS INSTALLED");
        return;
    }
    const QString name = item->text();
    SelectPrinter(name);
    (m_report->isChecked() ? m_kot : m_bill)->setText(name);
}

bool FRMPRINTER::Command1_Click()
{
    // A refused role returns before anything is read, leaving the boxes and m_read as they were.
    if (!roleLetsThrough(QStringLiteral("FRMPRINTER")))
        return false;
    // Names not read would be written back over what is stored.
    if (!m_read.error.isEmpty() || !m_read.rowFound) {
        msg(QStringLiteral("PRINTER SETUP NOT UPDATED: IT COULD NOT BE READ. CLOSE THIS SCREEN AND OPEN IT AGAIN"));
        return false;
    }
    const PrinterSave saved = savePrinterNames(m_kot->text(), m_bill->text(), m_read);
    pv().CONN_OPEN = true;
    if (saved.changedMeanwhile) {
        // The boxes show what is stored now where this screen left them as
        // read or both counters changed them; the next SAVE lays over that.
        const auto w = [](const QString &t) { return t.isEmpty() ? QStringLiteral(" ") : t; };
        // Example: read A, box C, stored B: stored differs from read, so the box shows B and the
        // edit is dropped. Read A, box C, stored A (only the other name conflicted): the box keeps
        // C for the next SAVE.
        if (w(m_kot->text()) == w(m_read.kot) || w(saved.now.kot) != w(m_read.kot))
            m_kot->setText(saved.now.kot);
        if (w(m_bill->text()) == w(m_read.bill) || w(saved.now.bill) != w(m_read.bill))
            m_bill->setText(saved.now.bill);
        // The stored names become the new base, so the next SAVE lays its changes over them and
        // not over the first read.
        m_read = saved.now;
        msg(saved.message);
        return false;
    }
    if (saved.ok) {
        // A box left as read shows what is stored now.
        const auto w = [](const QString &t) { return t.isEmpty() ? QStringLiteral(" ") : t; };
        if (w(m_kot->text()) == w(m_read.kot))
            m_kot->setText(saved.now.kot);
        if (w(m_bill->text()) == w(m_read.bill))
            m_bill->setText(saved.now.bill);
        m_read = saved.now;
    }
    // On a failure m_read stays as it was, so a repeated SAVE lays over the same base.
    msg(saved.ok ? QStringLiteral("PRINTER SETUP UPDATED") : QStringLiteral("PRINTER SETUP NOT UPDATED: ") + saved.message);
    // Saved: a further Enter must not save again, so the focus goes back to
    // the printer list.
    if (saved.ok)
        m_list->setFocus(Qt::OtherFocusReason);
    return saved.ok;
}

bool FRMPRINTER::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (isEnterKey(k)) {
            listEnter();
            return true;
        }
    }
    return Screen::eventFilter(watched, event);
}

void FRMPRINTER::keyPressEvent(QKeyEvent *event)
{
    // Left by keys as the other screens are; what SAVE did not store is dropped.
    const bool ctrlF4 = event->key() == Qt::Key_F4 && (event->modifiers() & Qt::ControlModifier);
    // Only a bare Esc closes the screen; Esc with a modifier goes on to the base handler.
    if ((event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) || ctrlF4) {
        closeScreen();
        return;
    }
    Screen::keyPressEvent(event);
}
