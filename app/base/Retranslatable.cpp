#include "Retranslatable.h"

QList<Retranslatable *> Retranslatable::retranslatableWidgets;

Retranslatable::Retranslatable()
{
    retranslatableWidgets.append(this);
}

Retranslatable::~Retranslatable()
{
    retranslatableWidgets.removeAll(this);
}

void Retranslatable::retranslateAll()
{
    // An object may be destroyed or created by another's retranslate: walk a copy and skip the gone.
    const QList<Retranslatable *> objects = retranslatableWidgets;
    for (Retranslatable *object : objects) {
        if (retranslatableWidgets.contains(object))
            object->retranslate();
    }
}
