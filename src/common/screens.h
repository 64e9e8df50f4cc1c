#pragma once
// Each screen exists at most once. Reaching it creates it and runs its load
// step first; closing it destroys it, and the next reach creates it again.
// Child screens live in the main window's MDI area, the others are windows of
// their own.
#include <QHash>
#include <QMargins>
#include <QMdiArea>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <functional>
#include <typeindex>

class QScrollArea;

class Screen : public QWidget {
    Q_OBJECT
public:
    explicit Screen(QWidget *parent = nullptr);
    // Runs once after construction, before the screen is first shown.
    virtual void formLoad() {}
    // Runs each time the screen is shown or becomes active.
    virtual void formActivate() {}
    // True for screens held by the main window.
    virtual bool isChildScreen() const { return false; }
    // True for a screen that opens even when its load could not read the
    // data (it tells that itself and is the way on, as the main menu).
    virtual bool opensUnread() const { return false; }
    // Closes the screen (and its MDI frame) and destroys it.
    void closeScreen();
    // Places the screen in twips: its frame inside the main window for a
    // child screen, the window's frame on the desktop otherwise; `width` and
    // `height` are the screen's own, inside its frame.
    void placeScreen(int left, int top, int width, int height);

    // Puts the frame, title bar included, at `framePos` (pixels) with the
    // screen `size` inside it, held to the free area it opens in: the
    // display's free area for a window, the main window's area for a child
    // screen. A screen larger than that area is held to it and its controls
    // scroll, the focused one kept in view.
    void holdWithin(QPoint framePos, QSize size);
    // The same at the size and place the screen has now, or those last
    // asked for when only holding it changed them.
    void fitToFreeArea();
    // The screen's room for its frame and title bar (left, top, right, bottom).
    QMargins frameDecoration() const;
    // The widget holding the controls: the screen itself, or the canvas that
    // scrolls inside it once the screen is held smaller than its controls.
    QWidget *content();
    // True once the controls scroll inside the screen.
    bool scrolls() const { return m_scroller != nullptr; }

signals:
    void screenClosed();

protected:
    // A QUIT button that acts when it receives the focus. Reached by Tab or Shift+Tab it asks
    // "DO WANT TO QUIT " first and on No the focus goes on past it the same way; a click or its
    // access key acts at once; the window coming back gives the focus back with no act.
    // True when e is that focus.
    bool quitButtonFocused(QObject *obj, QEvent *e, QObject *quitButton, const std::function<void()> &quit);
    // Esc on a screen with no quit question of its own: it closes, after
    // "DO WANT TO QUIT " (No by default) while a box holds typing not stored.
    void leaveByEsc();
    void closeEvent(QCloseEvent *e) override;
    bool event(QEvent *e) override;

private:
    void scrollControls();
    void adoptStrays();
    void keepInView(QWidget *w);

    QSize m_wanted;        // the size the screen's code gave it
    QPoint m_wantedPos;    // where its code put the frame
    bool m_placed = false; // m_wanted and m_wantedPos are set
    QSize m_held;          // the size holding it gave it last
    bool m_fitting = false;
    bool m_adoptPending = false;
    QScrollArea *m_scroller = nullptr;
    QWidget *m_canvas = nullptr;
};

class ScreenRegistry {
public:
    template <class T> T *find() const
    {
        auto it = m_screens.find(std::type_index(typeid(T)));
        return it == m_screens.end() ? nullptr : static_cast<T *>(it.value().data());
    }
    // Null when its load could not read the data (another counter's lock,
    // a damaged file): that is told, and the screen is not opened half-read.
    template <class T> T *get()
    {
        if (T *s = find<T>())
            return s;
        T *s = new T();
        adopt(std::type_index(typeid(T)), s);
        return loaded(s) ? s : nullptr;
    }
    template <class T> T *show()
    {
        T *s = get<T>();
        if (s)
            present(s);
        return s;
    }
    template <class T> void close()
    {
        if (T *s = find<T>())
            s->closeScreen();
    }
    template <class T> bool isOpen() const { return find<T>() != nullptr; }

    // The main window's area; the child screens are held to it as it changes size.
    void setMdiArea(QMdiArea *area);
    QMdiArea *mdiArea() const { return m_mdi; }
    void present(Screen *s);
    void closeAll();

private:
    void adopt(std::type_index key, Screen *s);
    // Runs the screen's load step; false (told, the screen gone) when a read
    // of the data failed in it.
    bool loaded(Screen *s);
    QHash<std::type_index, QPointer<Screen>> m_screens;
    QPointer<QMdiArea> m_mdi;
};

ScreenRegistry &screens();
