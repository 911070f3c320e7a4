#pragma once
// Objects whose texts are re-applied after a language change. Every living implementation is registered
// from its construction to its destruction.

#include <QList>

class Retranslatable {
public:
    Retranslatable();
    virtual ~Retranslatable();
    Retranslatable(const Retranslatable &) = delete;
    Retranslatable &operator=(const Retranslatable &) = delete;

    // Re-applies the object's texts.
    virtual void retranslate() = 0;

    // Calls retranslate on every registered object, in the order they registered.
    static void retranslateAll();

    static QList<Retranslatable *> retranslatableWidgets;
};
