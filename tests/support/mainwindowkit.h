#pragma once
// What tests of the main window share: the state a logged-in administrator leaves
// before the window is built.

#include "core/state/globa.h"

#include <QtGlobal>

#include <memory>

inline std::unique_ptr<Globa> globalsForMainWindow()
{
    Q_INIT_RESOURCE(vardello);
    Globa::initPaths();
    auto globa = std::make_unique<Globa>();
    Globa::curUserName = QStringLiteral("alice");
    Globa::curUserPower = 3;
    Globa::curUserAuthority = Globa::authorityNames.value(3);
    return globa;
}
