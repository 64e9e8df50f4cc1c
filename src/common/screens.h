#pragma once
// Each screen exists at most once. Reaching it creates it and runs its load
// step first; closing it destroys it, and the next reach creates it again.
// Child screens live in the main window's MDI area, the others are windows of
// their own.
#include <QHash>
#include <QMdiArea>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <typeindex>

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
    // Closes the screen (and its MDI frame) and destroys it.
    void closeScreen();
    // Places the screen in twips: its frame inside the main window for a
    // child screen, the window itself otherwise.
    void placeScreen(int left, int top, int width, int height);

signals:
    void screenClosed();

protected:
    // A QUIT button that acts when it receives the focus. Reached by Tab or Shift+Tab it asks
    // "DO WANT TO QUIT " first and on No the focus goes on past it the same way; a click or its
    // access key acts at once; the window coming back gives the focus back with no act.
    // True when e is that focus.
    bool quitButtonFocused(QObject *obj, QEvent *e, QObject *quitButton, const std::function<void()> &quit);
    void closeEvent(QCloseEvent *e) override;
    bool event(QEvent *e) override;
};

class ScreenRegistry {
public:
    template <class T> T *find() const
    {
        auto it = m_screens.find(std::type_index(typeid(T)));
        return it == m_screens.end() ? nullptr : static_cast<T *>(it.value().data());
    }
    template <class T> T *get()
    {
        if (T *s = find<T>())
            return s;
        T *s = new T();
        adopt(std::type_index(typeid(T)), s);
        s->formLoad();
        return s;
    }
    template <class T> T *show()
    {
        T *s = get<T>();
        present(s);
        return s;
    }
    template <class T> void close()
    {
        if (T *s = find<T>())
            s->closeScreen();
    }
    template <class T> bool isOpen() const { return find<T>() != nullptr; }

    void setMdiArea(QMdiArea *area) { m_mdi = area; }
    QMdiArea *mdiArea() const { return m_mdi; }
    void present(Screen *s);
    void closeAll();

private:
    void adopt(std::type_index key, Screen *s);
    QHash<std::type_index, QPointer<Screen>> m_screens;
    QPointer<QMdiArea> m_mdi;
};

ScreenRegistry &screens();
