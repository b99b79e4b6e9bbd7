#pragma once
// A call on every event of one kind that a widget receives, for the window's classes that are
// no QObjects themselves. The event still reaches the widget.

#include <QEvent>
#include <QObject>

#include <functional>
#include <utility>

namespace tessavel::app {

class EventHook : public QObject {
public:
    /// Watches `watched`, which owns the hook, for events of `type`.
    EventHook(QObject* watched, QEvent::Type type, std::function<void()> on_event)
        : QObject(watched), type_(type), on_event_(std::move(on_event)) {
        watched->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == type_) on_event_();
        return QObject::eventFilter(watched, event);
    }

private:
    QEvent::Type type_;
    std::function<void()> on_event_;
};

}  // namespace tessavel::app
