#include "settings/config_screen.h"

#include "common/dialogs.h"
#include "common/role_gate.h"
#include "common/ui.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "settings/config_fields.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace {

constexpr int BOX_HEIGHT = 315;

QFont captionFont()
{
    // Where MS Sans Serif is missing, a face of its width keeps captions in place.
    QFont f;
    f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    f.setPointSizeF(9.75);
    f.setBold(true);
    return f;
}

QLabel *caption(QWidget *parent, const QString &text, const QColor &colour, Qt::Alignment align)
{
    auto *l = new QLabel(text, parent);
    l->setFont(captionFont());
    l->setWordWrap(true);
    l->setAlignment(align | Qt::AlignVCenter);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    return l;
}

// Where a caption beside a box starts: the first column at 3240, the second
// at 8040, elsewhere just left of the box.
int captionLeft(const ConfigBox &b)
{
    if (b.left <= 6840)
        return 3240;
    if (b.left >= 8880 && b.left <= 11400 && b.top < 8900)
        return 8040;
    if (QLatin1String(b.name) == QLatin1String("TXT_H_CHW"))
        return 12030;
    if (b.left >= 14760 && b.left <= 15000)
        return b.left - 2400;
    return std::max(0, b.left - (b.top >= 8900 ? 1860 : 2100));
}

// A caption left of its box starts right of any other box on its row, so it
// never lies over one.
void keepCaptionsClearOfBoxes(const std::vector<std::pair<QLabel *, QLineEdit *>> &captions,
                              const QList<QLineEdit *> &boxes)
{
    for (const auto &[label, own] : captions) {
        QRect g = label->geometry();
        for (const QLineEdit *other : boxes) {
            const QRect o = other->geometry();
            // Boxes of the rows above and below touch a caption's edge only.
            const int shared = std::min(o.bottom(), g.bottom()) - std::max(o.top(), g.top());
            if (other == own || other->isHidden() || shared < 4)
                continue;
            if (o.right() < own->x() && o.right() >= g.left())
                g.setLeft(o.right() + 4);
        }
        label->setGeometry(g);
    }
}

} // namespace

FRM_CONFO::FRM_CONFO(QWidget *parent) : Screen(parent)
{
    setObjectName("FRM_CONFO");
    setWindowTitle("CONFIGURATION");
    setBackground(this, SCREEN_BACKGROUND);
    build();
}

void FRM_CONFO::build()
{
    const QColor captionColour = palette().color(QPalette::ToolTipBase);
    const QColor frameColour(192, 64, 0);

    auto frame = [&](const QString &title, int left, int top, int width, int height) {
        auto *g = placed<QGroupBox>(this, nullptr, left, top, width, height, title);
        QPalette p = g->palette();
        p.setColor(QPalette::WindowText, frameColour);
        g->setPalette(p);
        g->setFont(captionFont());
        return g;
    };
    frame("LOGO ALIGNMENT ", 360, 780, 1935, 4980);
    frame("BILL ALIGNMENT ", 360, 6060, 1935, 3720);

    m_update = placed<QPushButton>(this, "Command7", 960, 240, 1455, 495, "UPDATE");
    {
        QPalette p = m_update->palette();
        p.setColor(QPalette::Button, QColor(255, 255, 192));
        m_update->setPalette(p);
        m_update->setAutoFillBackground(true);
    }
    m_update->installEventFilter(this);
    connect(m_update, &QPushButton::clicked, this, [this] { Command7_Click(); });

    std::vector<std::pair<int, QWidget *>> tabOrder{{5, m_update}};
    std::vector<std::pair<QLabel *, QLineEdit *>> sideCaptions;
    for (const ConfigBox &b : configBoxes()) {
        auto *e = new QLineEdit(this);
        e->setObjectName(b.name);
        m_boxes.insert(b.name, e);
        tabOrder.emplace_back(b.tab, e);
        if (b.place == CaptionPlace::Hidden) {
            e->hide();
            continue;
        }
        placeTwips(e, b.left, b.top, b.width, BOX_HEIGHT);
        e->installEventFilter(this);
        const QString text = QString::fromLatin1(b.caption);
        if (text.isEmpty())
            continue;
        if (b.place == CaptionPlace::Above) {
            const QColor c = b.frame == ConfigFrame::None ? captionColour : QColor(Qt::white);
            QLabel *l = caption(this, text, c, Qt::AlignHCenter);
            l->setWordWrap(false);
            // As wide as its text, centred over its box: no wider, so it
            // lies over no box beside it.
            const int width = std::max(b.width, (l->fontMetrics().horizontalAdvance(text) + 8) * 15);
            const int left = std::clamp(b.left + b.width / 2 - width / 2, 0, 19380 - width);
            placeTwips(l, left, b.top - 330, width, 315);
        } else {
            QLabel *l = caption(this, text, captionColour, Qt::AlignRight);
            const int left = captionLeft(b);
            // The caption squeezed between two boxes takes three short lines.
            const bool narrow = QLatin1String(b.name) == QLatin1String("TXT_H_CHW");
            placeTwips(l, left, narrow ? b.top - 180 : b.top - 90, b.left - 60 - left, narrow ? 720 : 495);
            sideCaptions.emplace_back(l, e);
        }
        if (QLatin1String(b.name) == QLatin1String("TXT_FONT") || QLatin1String(b.name) == QLatin1String("TXT_MTHD"))
            connect(e, &QLineEdit::textChanged, this, [this, e] { tint(e, false); });
    }

    // Below the settings: the SMS gateway on the right, under it the online
    // report, web mail and PDF program (the footer statements leave the left
    // free for one row only); the chat link shares the row of "OTHER FIELDS".
    // Captions a box tall keep both rows above the bottom of a 768-line display.
    constexpr int GATEWAY_TOP = 10050;
    constexpr int LINKS_TOP = 10440;
    auto sideCaption = [&](const char *text, int left, int top, int width) {
        QLabel *l = caption(this, text, captionColour, Qt::AlignRight);
        placeTwips(l, left, top - 30, width, 375);
        return l;
    };

    // The SMS gateway: address, and a key that is never shown.
    QLabel *gw = sideCaption("SMS GATEWAY", 9000, GATEWAY_TOP, 2100);
    auto *url = placed<QLineEdit>(this, SMS_URL_BOX, 11160, GATEWAY_TOP, 3975, BOX_HEIGHT);
    QLabel *key = sideCaption("SMS KEY", 15240, GATEWAY_TOP, 1140);
    auto *keyBox = placed<QLineEdit>(this, SMS_KEY_BOX, 16440, GATEWAY_TOP, 2055, BOX_HEIGHT);
    keyBox->setEchoMode(QLineEdit::Password);
    m_boxes.insert(SMS_URL_BOX, url);
    m_boxes.insert(SMS_KEY_BOX, keyBox);
    tabOrder.emplace_back(91, url);
    tabOrder.emplace_back(92, keyBox);
    // Report links: caption's left and width, box's left, top and width.
    const std::tuple<const char *, const char *, int, int, int, int, int> linkBoxes[] = {
        {BASE_URL_BOX, "ONLINE REPORT", 0, 2100, 2160, LINKS_TOP, 6600},
        {CHAT_URL_BOX, "CHAT LINK", 2400, 1440, 3900, 8520, 4020},
        {WEBMAIL_URL_BOX, "WEB MAIL", 9000, 2100, 11160, LINKS_TOP, 3600},
        {PDF_PROGRAM_BOX, "PDF PROGRAM", 14280, 2100, 16440, LINKS_TOP, 2055}};
    int linkTab = 93;
    for (const auto &[name, text, textLeft, textWidth, left, top, width] : linkBoxes) {
        QLabel *l = sideCaption(text, textLeft, top, textWidth);
        auto *e = placed<QLineEdit>(this, name, left, top, width, BOX_HEIGHT);
        sideCaptions.emplace_back(l, e);
        m_boxes.insert(name, e);
        tabOrder.emplace_back(linkTab++, e);
    }

    sideCaptions.emplace_back(gw, url);
    sideCaptions.emplace_back(key, keyBox);
    keepCaptionsClearOfBoxes(sideCaptions, m_boxes.values());

    std::stable_sort(tabOrder.begin(), tabOrder.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (size_t i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1].second, tabOrder[i].second);
}

QLineEdit *FRM_CONFO::box(const QString &name) const { return m_boxes.value(name); }

void FRM_CONFO::formLoad()
{
    pv().CONN_OPEN = true;
    const ConfigLoadResult r = loadConfiguration(settings());
    showStored(r, nullptr);
    if (!r.error.isEmpty())
        msg(QStringLiteral("CONFIGURATION COULD NOT BE READ: ") + r.error);
}

void FRM_CONFO::showStored(const ConfigLoadResult &r, const QStringList *only)
{
    m_read = r;
    const auto show = [&](const QString &name, const QString &text) {
        QLineEdit *e = box(name);
        if (!e || (only && !only->contains(name)))
            return;
        e->setText(text);
        e->setCursorPosition(0);
    };
    for (auto it = r.texts.cbegin(); it != r.texts.cend(); ++it)
        show(it.key(), it.value());
    show(SMS_URL_BOX, r.smsUrl);
    if (!only || only->contains(QLatin1String(SMS_KEY_BOX))) {
        box(SMS_KEY_BOX)->clear();
        box(SMS_KEY_BOX)->setPlaceholderText(QLatin1String(r.smsKeySet ? SMS_KEY_SET : SMS_KEY_NOT_SET));
    }
    show(BASE_URL_BOX, r.links.baseUrl);
    show(CHAT_URL_BOX, r.links.chatUrl);
    show(WEBMAIL_URL_BOX, r.links.webmailUrl);
    show(PDF_PROGRAM_BOX, r.links.pdfProgram);
}

void FRM_CONFO::formActivate() { placeWindowTwips(this, 600, 100, 19500, 11000); }

void FRM_CONFO::showEvent(QShowEvent *e)
{
    Screen::showEvent(e);
    if (m_firstShow) {
        m_firstShow = false;
        QLineEdit *first = box("TXT_LINE_4");
        first->setFocus(Qt::OtherFocusReason);
        tint(first, true);
    }
}

void FRM_CONFO::tint(QLineEdit *e, bool red) { setFocusTint(e, red); }

bool FRM_CONFO::Command7_Click()
{
    if (!roleLetsThrough(QStringLiteral("FRM_CONFO")))
        return false;
    pv().CONN_OPEN = true;
    BoxTexts texts;
    for (const ConfigBox &b : configBoxes())
        texts.insert(b.name, box(b.name)->text());
    const ConfigSaveResult r =
        saveConfiguration(texts, settings(), box(SMS_URL_BOX)->text(), box(SMS_KEY_BOX)->text(),
                          {box(BASE_URL_BOX)->text(), box(CHAT_URL_BOX)->text(), box(WEBMAIL_URL_BOX)->text(),
                           box(PDF_PROGRAM_BOX)->text()},
                          m_read);
    if (r.ok) {
        // What is stored, the other counter's changes too.
        showStored(r.stored, nullptr);
    } else if (r.storedRead) {
        // The boxes left as read or both changed show what is stored; the others what was typed.
        showStored(r.stored, &r.showStored);
        if (QLineEdit *first = box(r.changedThere.value(0))) {
            first->setFocus(Qt::OtherFocusReason);
            first->selectAll();
        }
    } else if (QLineEdit *bad = box(r.badBox)) {
        bad->setFocus(Qt::OtherFocusReason);
        bad->selectAll();
    }
    // Told over what is stored now.
    msg(r.message);
    // Saved: a further Enter must not save again, so the focus goes back to
    // the first box, where the screen's work starts.
    if (r.ok)
        box("TXT_LINE_4")->setFocus(Qt::OtherFocusReason);
    return r.ok;
}

bool FRM_CONFO::ES_CALL2()
{
    // Yes drops what was typed and not updated.
    if (!askDefaultNo(QStringLiteral("DO WANT TO QUIT ")))
        return false;
    pv().CONN_OPEN = false;
    closeScreen();
    return true;
}

bool FRM_CONFO::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_update) {
        if (event->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent *>(event)->key();
            if (isEnterKey(k)) {
                m_update->click();
                return true;
            }
        }
        return Screen::eventFilter(watched, event);
    }
    auto *e = qobject_cast<QLineEdit *>(watched);
    const ConfigBox *b = e ? configBox(e->objectName()) : nullptr;
    if (!b)
        return Screen::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        if (b->enterNext && b->colour)
            tint(e, true);
        break;
    case QEvent::FocusOut:
        if (b->enterNext && b->colour)
            tint(e, false);
        break;
    case QEvent::KeyPress: {
        if (!b->enterNext)
            break;
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_Escape && b->esc) {
            ES_CALL2();
            return true;
        }
        if (isEnterKey(k)) {
            const QString next = QString::fromLatin1(b->enterNext);
            QWidget *target = next == QLatin1String("Command7") ? static_cast<QWidget *>(m_update) : box(next);
            if (target)
                target->setFocus(Qt::OtherFocusReason);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return Screen::eventFilter(watched, event);
}
