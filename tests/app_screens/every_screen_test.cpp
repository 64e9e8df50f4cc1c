// Every screen of the program, opened on a new installation at its seeded
// settings the way the operator reaches it (the main menu under it): every
// visible caption and button text fits its control, no input box, grid header
// or button lies under another control, no control is cut by its frame, and
// nothing of another window is drawn inside the screen. Its frame, title bar
// included, stands inside the free area it opened in, every control the
// Tab key reaches is in view once it has the focus, and nothing of it stands
// below the view as it opens. Run on the operator's
// monitor and again on the two small monitors of the laboratory's desks
// (VARNOLAB_TEST_MONITOR=1366x768, 1024x768).
#include "app/backup_restore.h"
#include "app/bulk_sms.h"
#include "app/descriptive_launcher.h"
#include "app/login.h"
#include "app/main_menu.h"
#include "app/main_window.h"
#include "app/older_launcher.h"
#include "app/user_master.h"
#include "app/utilities_list.h"
#include "app_shell/shell_fixture.h"
#include "billing/bill_cancel.h"
#include "billing/bill_delete.h"
#include "billing/bill_edit.h"
#include "billing/bill_modify.h"
#include "billing/bill_screen.h"
#include "catalogue/template_copy.h"
#include "catalogue/test_editor.h"
#include "catalogue/test_name_list.h"
#include "common/flex_grid.h"
#include "common/focus_events_held.h"
#include "common/ui.h"
#include "support/keys.h"
#include "dues/dues_collection.h"
#include "dues/dues_list.h"
#include "dues/record_purge.h"
#include "results/result_entry.h"
#include "results/word_picker.h"
#include "sales/sale_register.h"
#include "settings/config_screen.h"
#include "settings/doctor_quick_add.h"
#include "settings/doctors_list.h"
#include "settings/genders_list.h"
#include "settings/notes_window.h"
#include "settings/printer_setup.h"
#include "settings/signatories.h"
#include "settings/specimens_list.h"
#include "settings/super_admin.h"
#include "stock/collection_centre_master.h"
#include "stock/data_clear_screen.h"
#include "stock/formulation_screen.h"
#include "stock/purchase_screen.h"
#include "stock/raw_material_master.h"
#include "stock/search_picker.h"
#include "stock/stock_register_screen.h"
#include "textreports/blood_report_screen.h"
#include "textreports/descriptive_screen.h"
#include "textreports/hist_screen.h"
#include "textreports/report_list.h"
#include "textreports/template_loader.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <optional>
#include <QScreen>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextEdit>
#include <QToolButton>

#include <functional>

namespace {

// The operator's monitor: 1920 x 1080 at 96 dpi unless VARNOLAB_TEST_MONITOR
// names another ("1024x768"), set before the application starts.
const bool g_monitor = [] {
    static QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/screen.json");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QStringList size = qEnvironmentVariable("VARNOLAB_TEST_MONITOR", QStringLiteral("1920x1080")).split('x');
    if (size.size() != 2)
        return false;
    f.write(QStringLiteral(R"({"screens": [{"name": "monitor", "x": 0, "y": 0, "width": %1, "height": %2,
                 "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                .arg(size[0].toInt())
                .arg(size[1].toInt())
                .toUtf8());
    f.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + path).toLocal8Bit());
    return true;
}();

// Known faults, being mended: faults of screens whose owners are mending them
// now, one line each; this table is emptied once the mends are in. Matched as screen, control name, and the start of the
// fault's text.
struct Known {
    const char *screen;
    const char *control;
    const char *fault;
};
const Known KNOWN_FAULTS_BEING_MENDED[] = {
    {"", "", ""},   // none (an empty screen matches nothing)
};

// Controls that the screen deliberately lays over others: the screen, the
// control on top and the control beneath (empty: any).
struct Overlay {
    const char *screen;
    const char *top;
    const char *beneath;
};
const Overlay DELIBERATE_OVERLAYS[] = {
    // The day's visit list lies over the result grid until a visit is loaded,
    // then hides.
    {"FRMRP", "MF2", "MF3"},
};

struct ScreenCase {
    const char *name;
    std::function<Screen *()> open;
};
void PrintTo(const ScreenCase &c, std::ostream *os) { *os << c.name; }

template <class T> Screen *reach() { return screens().show<T>(); }

// REPORT on the main menu, Yes to "DESCRIPTIVE REPORT", Enter on the first
// test of the launcher: the descriptive screen with the launcher and the main
// menu under it.
Screen *reachDescriptive()
{
    db::exec(db::File::App, "UPDATE RPTSS SET D_RPT_SINGLE = 1");
    db::exec(db::File::Data, "INSERT INTO TNMK (TEST_NAME, T_CODE, AKEY, RPT_TYPE) VALUES ('FNAC', 77, 'F', 'Descriptive')");
    db::exec(db::File::Data, "INSERT INTO TSDT (TEST_NAME, T_CODE, DESCRIPTION) VALUES ('FNAC', 1, 'CYTOLOGY')");
    FRMI *menu = screens().find<FRMI>();
    menu->formLoad();
    static_cast<ScriptedResponder *>(dialogResponder())->answer({true});
    menu->Command2_Click();
    flushEvents();
    FRMRP_D *launcher = screens().find<FRMRP_D>();
    if (!launcher)
        return nullptr;
    present(launcher);
    auto *list = launcher->findChild<QListWidget *>("List1");
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == "F-FNAC")
            list->setCurrentRow(i);
    pressEnter(list);
    flushEvents();
    return screens().find<FRMGN>();
}

const ScreenCase SCREENS[] = {
    {"frmlogin", &reach<frmlogin>},
    {"FRMI", &reach<FRMI>},
    {"FRMUT", &reach<FRMUT>},
    {"Form1", &reach<Form1>},
    {"FRMRP_D", &reach<FRMRP_D>},
    {"FRMADM", &reach<FRMADM>},
    {"FRMBCP", &reach<FRMBCP>},
    {"FRMRCP", &reach<FRMRCP>},
    {"FRMSMS", &reach<FRMSMS>},
    {"FRM_CONFO", &reach<FRM_CONFO>},
    {"FRMSADM", &reach<FRMSADM>},
    {"FRMPRINTER", &reach<FRMPRINTER>},
    {"FRMNT", &reach<FRMNT>},
    {"FRMDA", &reach<FRMDA>},
    {"FRMDR", &reach<FRMDR>},
    {"FRMDRE", &reach<FRMDRE>},
    {"FRMSPD", &reach<FRMSPD>},
    {"FRM_GNAD", &reach<FRM_GNAD>},
    {"FRMTADD", &reach<FRMTADD>},
    {"FRMTEJE", &reach<FRMTEJE>},
    {"FRMTEJ", &reach<FRMTEJ>},
    {"FRMBILL", &reach<FRMBILL>},
    {"FRMBILLed", &reach<FRMBILLed>},
    {"FRMBILLE", &reach<FRMBILLE>},
    {"FRMBILLD", &reach<FRMBILLD>},
    {"rm", &reach<rm>},
    {"FRMDUECOL", &reach<FRMDUECOL>},
    {"FRMDELREC", &reach<FRMDELREC>},
    {"FRMDULIST", &reach<FRMDULIST>},
    {"FRMRP", &reach<FRMRP>},
    {"FRMWI", &reach<FRMWI>},
    {"FRMGN", &reach<FRMGN>},
    {"FRMGN_viaLauncher", &reachDescriptive},
    {"FRMHIST", &reach<FRMHIST>},
    {"FRMRPL", &reach<FRMRPL>},
    {"FRMRPBR", &reach<FRMRPBR>},
    {"FRMAUTOENT", &reach<FRMAUTOENT>},
    {"FRMSLR", &reach<FRMSLR>},
    {"FRMRMA", &reach<FRMRMA>},
    {"frmuna", &reach<frmuna>},
    {"FRMFIND", &reach<FRMFIND>},
    {"FRMNM", &reach<FRMNM>},
    {"FRMPUR", &reach<FRMPUR>},
    {"FRMSTOCK", &reach<FRMSTOCK>},
    {"FRMCLEAN", &reach<FRMCLEAN>},
};

// A control's name; an unnamed caption by its text.
QString nameOf(const QWidget *w)
{
    if (!w->objectName().isEmpty())
        return w->objectName();
    if (auto *l = qobject_cast<const QLabel *>(w))
        return QStringLiteral("QLabel \"%1\"").arg(l->text().simplified());
    if (auto *g = qobject_cast<const QGroupBox *>(w))
        return QStringLiteral("QGroupBox \"%1\"").arg(g->title().simplified());
    return QString::fromLatin1(w->metaObject()->className());
}

// A control as the operator sees it: not the inner parts of a composite.
bool isPartOfComposite(const QWidget *w, const QWidget *screen)
{
    for (const QWidget *p = w->parentWidget(); p && p != screen; p = p->parentWidget()) {
        if (qobject_cast<const QAbstractItemView *>(p) || qobject_cast<const QComboBox *>(p) ||
            qobject_cast<const QAbstractSpinBox *>(p) || qobject_cast<const QLineEdit *>(p) ||
            qobject_cast<const QAbstractButton *>(p) || qobject_cast<const QTextEdit *>(p) ||
            qobject_cast<const QPlainTextEdit *>(p))
            return true;
    }
    return false;
}

bool shownOnScreen(const QWidget *w, const QWidget *screen)
{
    return w->isVisibleTo(screen) && w->width() > 0 && w->height() > 0;
}

// The part of `w` left after every ancestor up to the screen clips it, in
// the screen's coordinates.
QRect visibleRect(const QWidget *w, const QWidget *screen)
{
    QRect r(w->mapTo(screen, QPoint(0, 0)), w->size());
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        r &= QRect(p->mapTo(screen, QPoint(0, 0)), p->size());
        if (p == screen)
            break;
    }
    return r;
}

// True when b is painted after a (over it): the children of their nearest
// common ancestor decide, in stacking order.
bool paintedOver(const QWidget *b, const QWidget *a)
{
    QList<const QWidget *> chainA;
    for (const QWidget *p = a; p; p = p->parentWidget())
        chainA.prepend(p);
    QList<const QWidget *> chainB;
    for (const QWidget *p = b; p; p = p->parentWidget())
        chainB.prepend(p);
    int i = 0;
    while (i < chainA.size() && i < chainB.size() && chainA[i] == chainB[i])
        ++i;
    if (i == chainB.size())
        return false;   // b is an ancestor of a
    if (i == chainA.size())
        return true;    // b lies inside a
    const QWidget *parent = chainA[i - 1];
    const QObjectList &kids = parent->children();
    return kids.indexOf(const_cast<QWidget *>(chainB[i])) > kids.indexOf(const_cast<QWidget *>(chainA[i]));
}

QString captionOf(const QWidget *w)
{
    if (auto *l = qobject_cast<const QLabel *>(w))
        return l->text();
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        return b->text();
    if (auto *g = qobject_cast<const QGroupBox *>(w))
        return g->title();
    if (auto *e = qobject_cast<const QLineEdit *>(w))
        return e->displayText();
    return {};
}

// The text as drawn: no mnemonic marks, no trailing blanks.
QString plain(QString t)
{
    t.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    while (t.endsWith(' '))
        t.chop(1);
    return t;
}

// Width and height the text needs against what the control gives it; empty
// when it fits.
QString fitFault(const QWidget *w)
{
    const QFontMetrics fm(w->font());
    if (auto *l = qobject_cast<const QLabel *>(w)) {
        if (l->textFormat() == Qt::RichText || Qt::mightBeRichText(l->text()) || !l->pixmap().isNull() ||
            l->text().trimmed().isEmpty())
            return {};
        const QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        const int indent = l->indent() > 0 ? l->indent() : 0;
        const QString text = plain(l->text());
        if (l->wordWrap()) {
            const QRect need = fm.boundingRect(QRect(0, 0, room.width() - indent, 100000),
                                               Qt::TextWordWrap | int(l->alignment()), text);
            if (need.height() > room.height() + 1 || need.width() > room.width() - indent + 1)
                return QStringLiteral("caption \"%1\" needs %2x%3 px, has %4x%5")
                    .arg(l->text())
                    .arg(need.width())
                    .arg(need.height())
                    .arg(room.width())
                    .arg(room.height());
            return {};
        }
        int need = 0;
        for (const QString &line : text.split('\n'))
            need = std::max(need, fm.horizontalAdvance(line));
        const int lines = text.count('\n') + 1;
        if (need > room.width() - indent + 1 || fm.height() * lines > room.height() + 2 + lines)
            return QStringLiteral("caption \"%1\" needs %2x%3 px, has %4x%5")
                .arg(l->text())
                .arg(need)
                .arg(fm.height() * lines)
                .arg(room.width())
                .arg(room.height());
        return {};
    }
    if (auto *b = qobject_cast<const QAbstractButton *>(w)) {
        const QString text = plain(b->text());
        if (text.trimmed().isEmpty())
            return {};
        int room = b->width();
        if (qobject_cast<const QCheckBox *>(b) || qobject_cast<const QRadioButton *>(b))
            room -= b->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, b) +
                    b->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
        else if (auto *t = qobject_cast<const QToolButton *>(b);
                 t && t->toolButtonStyle() == Qt::ToolButtonTextUnderIcon)
            room -= 4;
        else
            room -= 2 * b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b) / 2 + 4;
        int need = 0;
        for (const QString &line : text.split('\n'))
            need = std::max(need, fm.horizontalAdvance(line));
        const int lines = text.count('\n') + 1;
        if (need > room || fm.height() * lines > b->height() + 1)
            return QStringLiteral("text \"%1\" needs %2x%3 px, has %4x%5")
                .arg(b->text())
                .arg(need)
                .arg(fm.height() * lines)
                .arg(room)
                .arg(b->height());
        return {};
    }
    if (auto *g = qobject_cast<const QGroupBox *>(w)) {
        const QString text = plain(g->title());
        if (text.trimmed().isEmpty())
            return {};
        const int need = fm.horizontalAdvance(text);
        if (need > g->width() - 8)
            return QStringLiteral("frame caption \"%1\" needs %2 px, has %3").arg(g->title()).arg(need).arg(g->width() - 8);
        return {};
    }
    // A masked box or a date shows its whole text; free text may scroll.
    static const QRegularExpression date(QStringLiteral("^\\s*\\d{1,2}/\\d{1,2}/\\d{2,4}\\s*$"));
    if (auto *e = qobject_cast<const QLineEdit *>(w);
        e && (!e->inputMask().isEmpty() || date.match(e->displayText()).hasMatch())) {
        const QString text = e->displayText();
        if (text.trimmed().isEmpty())
            return {};
        const QMargins m = e->textMargins();
        // The frame and the box's own padding as the style draws them.
        const int frame = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e) : 0;
        const int room = e->width() - 2 * frame - 4 - m.left() - m.right();
        const int need = fm.horizontalAdvance(text);
        if (need > room + 1)
            return QStringLiteral("shows \"%1\" cut: needs %2 px, has %3").arg(text).arg(need).arg(room);
    }
    return {};
}

// Cells of a grid: the header row's captions and every date fit their column.
QStringList gridFaults(const FlexGrid *g)
{
    QStringList out;
    const QFontMetrics fm(g->font());
    static const QRegularExpression date(QStringLiteral("^\\d{1,2}/\\d{1,2}/\\d{4}$"));
    const int shownRows = std::min(g->rows(), 40);
    for (int c = 0; c < g->cols(); ++c) {
        const int width = g->columnWidth(c);
        if (width <= 0 || g->isColumnHidden(c))
            continue;
        for (int r = 0; r < shownRows; ++r) {
            const QString t = g->textMatrix(r, c).trimmed();
            if (t.isEmpty() || (r > 0 && !date.match(t).hasMatch()))
                continue;
            const int need = fm.horizontalAdvance(t) + 4;
            if (need > width)
                out << QStringLiteral("cell %1,%2 \"%3\" needs %4 px, column has %5").arg(r).arg(c).arg(t).arg(need).arg(width);
        }
    }
    return out;
}

struct Finding {
    QString control;
    QString fault;
};

bool isTarget(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractButton *>(w) ||
           qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractItemView *>(w) ||
           qobject_cast<const QTextEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w) ||
           qobject_cast<const QAbstractSpinBox *>(w);
}

// The part of a control that must stay uncovered: a list or grid's first
// row (its header), every other control whole.
QRect guardedRect(const QWidget *w, const QWidget *screen)
{
    QRect r = visibleRect(w, screen);
    if (auto *v = qobject_cast<const QAbstractItemView *>(w)) {
        int head = 0;
        if (auto *g = qobject_cast<const FlexGrid *>(w))
            head = g->rows() > 0 ? g->rowHeight(0) : 0;
        else if (auto *t = qobject_cast<const QTableView *>(v); t && t->horizontalHeader()->isVisible())
            head = t->horizontalHeader()->height();
        else
            head = std::min(r.height(), 20);
        r.setHeight(std::min(r.height(), head + 2));
    }
    return r;
}

bool deliberate(const QString &screen, const QWidget *top, const QWidget *beneath)
{
    for (const Overlay &o : DELIBERATE_OVERLAYS) {
        if (*o.top && screen == QLatin1String(o.screen) && nameOf(top) == QLatin1String(o.top) &&
            (!*o.beneath || nameOf(beneath) == QLatin1String(o.beneath)))
            return true;
    }
    return false;
}

// A screen's controls are judged against the whole of it, scrolled or not.
QList<Finding> inspect(const QString &screenName, Screen *s)
{
    QWidget *screen = s->content();
    QList<Finding> out;
    QList<QWidget *> shown;
    for (QWidget *w : screen->findChildren<QWidget *>()) {
        if (!shownOnScreen(w, screen) || isPartOfComposite(w, screen))
            continue;
        if (w->objectName() == QLatin1String(FOCUS_MARKER_NAME) || w->objectName().startsWith("qt_"))
            continue;
        shown << w;
    }
    const QRect whole(QPoint(0, 0), screen->size());
    for (QWidget *w : shown) {
        const QString fault = fitFault(w);
        if (!fault.isEmpty())
            out << Finding{nameOf(w), fault};
        if (auto *g = qobject_cast<FlexGrid *>(w))
            for (const QString &f : gridFaults(g))
                out << Finding{nameOf(w), f};
        // Cut by the frame it lies in.
        const QRect full(w->mapTo(screen, QPoint(0, 0)), w->size());
        const QRect seen = visibleRect(w, screen);
        if (isTarget(w) || qobject_cast<QLabel *>(w)) {
            if (seen.isEmpty() && !full.isEmpty())
                out << Finding{nameOf(w), QStringLiteral("lies outside the screen (%1,%2 %3x%4)")
                                             .arg(full.x()).arg(full.y()).arg(full.width()).arg(full.height())};
            else if ((seen.width() < full.width() - 2 || seen.height() < full.height() - 2) && !captionOf(w).isEmpty())
                out << Finding{nameOf(w), QStringLiteral("cut by its frame: %1x%2 of %3x%4 shown")
                                             .arg(seen.width()).arg(seen.height()).arg(full.width()).arg(full.height())};
        }
    }
    for (QWidget *a : shown) {
        if (!isTarget(a))
            continue;
        const QRect guard = guardedRect(a, screen);
        if (guard.isEmpty())
            continue;
        for (QWidget *b : shown) {
            if (a == b || a->isAncestorOf(b) || b->isAncestorOf(a))
                continue;
            QRect cover = visibleRect(b, screen);
            // A caption without a background covers only where its text is.
            if (auto *l = qobject_cast<QLabel *>(b); l && !l->autoFillBackground() && l->pixmap().isNull() &&
                                                     l->frameShape() == QFrame::NoFrame && !l->wordWrap()) {
                const QRect text = QStyle::alignedRect(Qt::LeftToRight, l->alignment(),
                                                       l->fontMetrics().size(0, plain(l->text())), l->contentsRect());
                cover &= text.translated(l->mapTo(screen, QPoint(0, 0)));
            }
            const QRect over = guard & cover;
            if (over.width() < 2 || over.height() < 2 || !paintedOver(b, a))
                continue;
            // A caption without text or a frame without fill covers nothing.
            if (auto *l = qobject_cast<QLabel *>(b); l && l->text().trimmed().isEmpty() && l->pixmap().isNull() &&
                                                       !l->autoFillBackground() && l->frameShape() == QFrame::NoFrame)
                continue;
            if (deliberate(screenName, b, a))
                continue;
            out << Finding{nameOf(a), QStringLiteral("covered by %1 (%2x%3 px)").arg(nameOf(b)).arg(over.width()).arg(over.height())};
        }
    }
    // Nothing of another window inside the screen: another MDI frame painted
    // over this one.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(s->parentWidget())) {
        const QRect mine = frame->geometry();
        for (QMdiSubWindow *other : frame->mdiArea()->subWindowList(QMdiArea::StackingOrder)) {
            if (other == frame || !other->isVisible())
                continue;
            const QRect over = mine & other->geometry();
            if (over.width() > 2 && over.height() > 2 && paintedOver(other, frame))
                out << Finding{nameOf(other->widget()), QStringLiteral("window drawn inside the screen (%1x%2 px)")
                                                           .arg(over.width()).arg(over.height())};
        }
    }
    if (!whole.isValid())
        out << Finding{screenName, QStringLiteral("has no size")};
    return out;
}

// What the window system shows of the screen is the screen itself: its
// frame as painted into the window's backing store against a fresh render of
// the frame. A part never painted again (after a move, say) keeps what was
// drawn there before, another window's picture and buttons among it.
std::optional<Finding> staleParts(const QString &screenName, Screen *screen)
{
    QWidget *frame = qobject_cast<QMdiSubWindow *>(screen->parentWidget());
    if (!frame)
        frame = screen->window();
    QWidget *top = frame->window();
    const QImage shown = QGuiApplication::primaryScreen()->grabWindow(top->winId()).toImage();
    const QImage fresh = frame->grab().toImage();
    const QRect at(frame->mapTo(top, QPoint(0, 0)), frame->size());
    if (shown.isNull() || fresh.isNull() || !shown.rect().contains(at))
        return Finding{screenName, QStringLiteral("cannot be read back from its window")};
    const QImage mine = shown.copy(at).convertToFormat(QImage::Format_RGB32);
    const QImage want = fresh.scaled(at.size()).convertToFormat(QImage::Format_RGB32);
    qint64 differing = 0;
    for (int y = 0; y < want.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(mine.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(want.constScanLine(y));
        for (int x = 0; x < want.width(); ++x)
            differing += a[x] != b[x];
    }
    // A blinking caret or a moving focus frame differ by a few hundred pixels.
    if (differing > 2000)
        return Finding{screenName, QStringLiteral("shows what was drawn before in %1 px of its window").arg(differing)};
    return std::nullopt;
}

// Where the screen's frame stands and the area it must stand in: the MDI
// frame in the main window's area, a window's frame on its display.
std::pair<QRect, QRect> frameAndFreeArea(Screen *s)
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(s->parentWidget()))
        return {frame->geometry(), frame->mdiArea()->viewport()->rect()};
    return {s->frameGeometry(), s->screen()->availableGeometry()};
}

// The part of the screen the operator sees of `w`.
QRect seenOf(const QWidget *w, Screen *s) { return visibleRect(w, s) & QRect(QPoint(0, 0), s->size()); }

// A control in view: whole, or filling the screen's view where it is larger
// (less the few pixels it stands in from the screen's edge).
bool inView(const QWidget *w, Screen *s)
{
    const QRect seen = seenOf(w, s);
    const QRect room = s->scrolls()
                           ? visibleRect(s->findChild<QScrollArea *>(QStringLiteral("vl_scroller"))->viewport(), s)
                           : QRect(QPoint(0, 0), s->size());
    const int edge = 8;
    const bool wide = seen.width() >= w->width() - 1 || seen.width() >= room.width() - edge;
    const bool tall = seen.height() >= w->height() - 1 || seen.height() >= room.height() - edge;
    return !seen.isEmpty() && wide && tall;
}

// Every control the Tab key reaches, in the order it reaches them.
QList<QWidget *> tabStops(Screen *s)
{
    QList<QWidget *> out;
    QSet<QWidget *> met;
    for (QWidget *w = s->nextInFocusChain(); w && w != s && !met.contains(w); w = w->nextInFocusChain()) {
        met.insert(w);
        if (!s->isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() || !w->isVisibleTo(s)
            || w->focusProxy() || isPartOfComposite(w, s->content()))
            continue;
        out << w;
    }
    return out;
}

// The frame inside the free area, and each control the Tab key reaches in
// view once it has the focus.
QList<Finding> placementFaults(const QString &screenName, Screen *s)
{
    QList<Finding> out;
    const auto [frame, area] = frameAndFreeArea(s);
    if (!area.contains(frame))
        out << Finding{screenName, QStringLiteral("frame %1,%2 %3x%4 is not inside the free area %5,%6 %7x%8")
                                       .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
                                       .arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height())};
    if (!s->isActiveWindow())
        return out << Finding{screenName, QStringLiteral("is not the active window")};
    const QPointer<QWidget> before = QApplication::focusWidget();
    // The screen scrolls as the test moves the focus, but no box acts on it.
    const FocusEventsHeld kept(s);
    for (QWidget *w : tabStops(s)) {
        w->setFocus(Qt::TabFocusReason);
        if (QApplication::focusWidget() != w)
            out << Finding{nameOf(w), QStringLiteral("does not take the focus")};
        else if (!inView(w, s)) {
            const QRect seen = seenOf(w, s);
            out << Finding{nameOf(w), QStringLiteral("has the focus out of view: %1x%2 of %3x%4 shown")
                                          .arg(seen.width()).arg(seen.height()).arg(w->width()).arg(w->height())};
        }
    }
    if (before)
        before->setFocus(Qt::OtherFocusReason);
    return out;
}

// The window manager's frame on the desks' displays (openbox): a title bar of
// 20 px above the screen and a border of 5 px below it. The offscreen
// platform the test runs on draws none, so a window held to the display's
// height shows 25 px more here than it does there.
constexpr int DESK_FRAME_HEIGHT = 25;

// As the screen opens, no caption, figure or control of it is cut by, or
// hidden under, the bottom of its view as the desks' displays show it: a
// screen held to the display's height loses the window manager's frame
// there. The operator reads the figures without scrolling to them.
QList<Finding> belowTheView(Screen *s)
{
    QList<Finding> out;
    QRect view = s->scrolls() ? visibleRect(s->findChild<QScrollArea *>(QStringLiteral("vl_scroller"))->viewport(), s)
                              : QRect(QPoint(0, 0), s->size());
    const auto [frame, area] = frameAndFreeArea(s);
    if (frame.bottom() >= area.bottom())
        view.setBottom(view.bottom() - DESK_FRAME_HEIGHT);
    QWidget *content = s->content();
    for (QWidget *w : content->findChildren<QWidget *>()) {
        if (!shownOnScreen(w, content) || isPartOfComposite(w, content) || !(isTarget(w) || qobject_cast<QLabel *>(w))
            || w->objectName() == QLatin1String(FOCUS_MARKER_NAME) || w->objectName().startsWith("qt_"))
            continue;
        const QRect at(w->mapTo(s, QPoint(0, 0)), w->size());
        // A caption's blank edge of a pixel or two may stand past it.
        if (at.bottom() > view.bottom() + 2 && at.height() <= view.height())
            out << Finding{nameOf(w), QStringLiteral("below the view on the desk: %1 px of its %2 (the view %3 px tall)")
                                          .arg(std::min(at.bottom() - view.bottom(), at.height()))
                                          .arg(at.height())
                                          .arg(view.height())};
    }
    return out;
}

bool knownFault(const QString &screen, const Finding &f)
{
    for (const Known &k : KNOWN_FAULTS_BEING_MENDED) {
        if (screen == QLatin1String(k.screen) && f.control == QLatin1String(k.control) &&
            f.fault.startsWith(QLatin1String(k.fault)))
            return true;
    }
    return false;
}

class EveryScreen : public ShellTest, public ::testing::WithParamInterface<ScreenCase> {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        pv().CUR_USER_NAME = QStringLiteral("ADMIN");
        pv().CUR_USER_TYPE = QStringLiteral("SADM");
        // One visit of today, so lists of the day show a row.
        const QString today = db::isoDate(QDate::currentDate());
        ASSERT_TRUE(db::exec(db::File::Data,
                             "INSERT INTO SALES (BILL_NO, BILL_DT, DREF, SL, T_CODE, ITEM, WT_NAME, AGE, SEX, DR_NAME) "
                             "VALUES (1, ?, '1', 1, 1, 'HAEMOGLOBIN', 'RAVI KUMAR', '40', 'Yrs./M', 'SELF')",
                             {today}));
        FRMMAIN *m = openMainWindow();
        m->show();
        flushEvents();
    }
};

TEST_P(EveryScreen, ShowsWhole)
{
    ASSERT_TRUE(g_monitor);
    const ScreenCase &c = GetParam();
    Screen *s = c.open();
    ASSERT_NE(s, nullptr);
    present(s);
    flushEvents();
    QList<Finding> found = inspect(QString::fromLatin1(c.name), s);
    if (const auto stale = staleParts(QString::fromLatin1(c.name), s))
        found << *stale;
    found << belowTheView(s);
    found << placementFaults(QString::fromLatin1(c.name), s);
    QStringList faults;
    for (const Finding &f : found) {
        if (!knownFault(QString::fromLatin1(c.name), f))
            faults << QStringLiteral("%1 | %2 | %3").arg(QString::fromLatin1(c.name), f.control, f.fault);
    }
    if (qEnvironmentVariableIsSet("VARNOLAB_SCREEN_SHOTS")) {
        QWidget *shot = s;
        if (auto *frame = qobject_cast<QMdiSubWindow *>(s->parentWidget()))
            shot = frame->mdiArea();
        shot->grab().save(qEnvironmentVariable("VARNOLAB_SCREEN_SHOTS") + '/' + c.name + ".png");
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Program, EveryScreen, ::testing::ValuesIn(SCREENS),
                         [](const ::testing::TestParamInfo<ScreenCase> &i) { return std::string(i.param.name); });

} // namespace

