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

ToolContainer *createProtectRow(QWidget *toolbar)
{
    const ProtectRowFactory &factory = installedFactory();
    ToolContainer *row = factory ? factory(toolbar) : nullptr;
    return row ? row : new ToolContainer(toolbar);
}
