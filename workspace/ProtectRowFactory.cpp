#include "ProtectRowFactory.h"

#include "ToolContainer.h"

namespace {

ProtectRowFactory &installedFactory()
{
    static ProtectRowFactory factory;
    return factory;
}

}  // namespace

void setProtectRowFactory(ProtectRowFactory factory)
{
    installedFactory() = std::move(factory);
}

ToolContainer *createProtectRow(QWidget *parent)
{
    const ProtectRowFactory &factory = installedFactory();
    ToolContainer *row = factory ? factory(parent) : nullptr;
    return row ? row : new ToolContainer(parent);
}
