#pragma once
// The caption of the stock screens' warning boxes.

#include <QString>

namespace zc::stock {
inline const QString kAtencao = QStringLiteral("Atenção!");
}  // namespace zc::stock
