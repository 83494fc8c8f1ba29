/*
 * Puts the texts of a table on a window's controls. Both entry points fetch the entries filed
 * under the window's object name and hand them to one loop, which finds each entry's control,
 * reads a second control's text where the entry copies one, and assigns the composed result.
 * Entries run in table order and a copy reads what its source shows at that moment, so a source
 * with an entry of its own must come before the entries that copy from it.
 */
#include "common/ui/interface_texts.h"

#include "common/interface_text_table.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QAbstractItemView>
#include <QTreeWidget>
#include <QWidget>

namespace {
// A control of `window` itself, not of another window it owns (the main window owns the
// Search window, whose controls share some names with its own). Menus are windows of
// their own but part of the window that owns them.
bool belongsTo(const QObject* control, const QWidget& window)
{
    // The nearest enclosing window decides. The comparison with `window` comes first, because a
    // top-level `window` would otherwise end the walk as a foreign one.
    for (const QObject* p = control->parent(); p; p = p->parent()) {
        if (p == &window)
            return true;
        const auto* w = qobject_cast<const QWidget*>(p);
        if (w && w->isWindow() && !qobject_cast<const QMenu*>(w))
            return false;
    }
    return false;
}

template <typename T>
T* ownControl(QWidget& window, const QString& name)
{
    for (T* c : window.findChildren<T*>(name))
        if (belongsTo(c, window))
            return c;
    return nullptr;
}

// An empty name stands for the window itself. A widget wins over an action of the same name. The
// result is null, a QWidget or a QAction, and the static casts in valueOf and assign rely on that.
QObject* controlOf(QWidget& window, const char* name)
{
    if (*name == '\0')
        return &window;
    const QString objectName = QString::fromLatin1(name);
    if (auto* widget = ownControl<QWidget>(window, objectName))
        return widget;
    return ownControl<QAction>(window, objectName);
}

QString valueOf(QWidget& window, QObject* control, const TextEntry& entry)
{
    if (entry.property == TextProperty::ToolTip) {
        if (auto* a = qobject_cast<QAction*>(control))
            return a->toolTip();
        return static_cast<QWidget*>(control)->toolTip();
    }
    if (entry.property == TextProperty::Header) {
        // A QTreeWidget is also a QAbstractItemView, so it has to be tested before the general
        // view. The column is the entry's own, even when `control` is the source of a copy.
        if (auto* tree = qobject_cast<QTreeWidget*>(control))
            return tree->headerItem()->text(entry.column);
        auto* view = qobject_cast<QAbstractItemView*>(control);
        return view && view->model() ? view->model()->headerData(entry.column, Qt::Horizontal).toString() : QString();
    }
    if (control == &window)
        return window.windowTitle();
    if (auto* box = qobject_cast<QGroupBox*>(control))
        return box->title();
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text();
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text();
    if (auto* a = qobject_cast<QAction*>(control))
        return a->text();
    return {};
}

void assign(QWidget& window, QObject* control, const TextEntry& entry, const QString& value)
{
    if (entry.property == TextProperty::ToolTip) {
        if (auto* a = qobject_cast<QAction*>(control))
            a->setToolTip(value);
        else
            static_cast<QWidget*>(control)->setToolTip(value);
        return;
    }
    if (entry.property == TextProperty::Header) {
        if (auto* tree = qobject_cast<QTreeWidget*>(control)) {
            // The column must exist before it gets a text: column 2 in a tree of one column first
            // raises the count to 3.
            if (tree->columnCount() <= entry.column)
                tree->setColumnCount(entry.column + 1);
            tree->headerItem()->setText(entry.column, value);
        } else if (auto* view = qobject_cast<QAbstractItemView*>(control); view && view->model()) {
            view->model()->setHeaderData(entry.column, Qt::Horizontal, value);
        }
        return;
    }
    if (control == &window)
        window.setWindowTitle(value);
    else if (auto* box = qobject_cast<QGroupBox*>(control))
        box->setTitle(value);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(value);
    else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(value);
    else if (auto* a = qobject_cast<QAction*>(control))
        a->setText(value);
}

void applyEntries(QWidget& window, std::span<const TextEntry> entries)
{
    for (const TextEntry& entry : entries) {
        QObject* control = controlOf(window, entry.control);
        if (!control) {
            qWarning("Window %s has no control %s for its texts", qPrintable(window.objectName()), entry.control);
            continue;
        }
        QString copied;
        if (entry.compose == Compose::Copy || entry.compose == Compose::CopyFirst10) {
            // A source that is not found leaves `copied` empty; the entry is still composed and
            // assigned.
            if (QObject* source = controlOf(window, entry.source))
                copied = valueOf(window, source, entry);
        }
        assign(window, control, entry, composedText(entry, copied));
    }
}
} // namespace

void Apply_Texts(QWidget& window) { applyEntries(window, windowTexts(window.objectName())); }

void Apply_Tooltips(QWidget& window, bool showTips)
{
    const auto entries = windowTooltips(window.objectName());
    // Without entries the "showToolTips" property is not set either, and no repaint is asked for.
    if (entries.empty())
        return;
    applyEntries(window, entries);
    window.setProperty("showToolTips", showTips);
    window.update();
}
