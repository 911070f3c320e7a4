#pragma once
// Finding the part of a tab a widget was made in: rows and holders are made inside stacks, so the toolbar or
// workbench they belong to is an ancestor, not always their parent.
#include <QWidget>

// The widget itself or its nearest ancestor of type T; null when there is none.
template <class T>
T *selfOrAncestor(QWidget *widget)
{
    for (; widget; widget = widget->parentWidget())
        if (auto *found = qobject_cast<T *>(widget))
            return found;
    return nullptr;
}
