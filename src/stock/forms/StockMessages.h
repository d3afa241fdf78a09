#pragma once
// The caption of the stock screens' warning boxes.

#include <QString>

namespace zc::stock {
inline const QString kAtencao = QStringLiteral("Atenção!");
// The publisher label of the report criteria when none is chosen.
inline const QString kTodasEditoras = QStringLiteral("Todas as editoras");
}  // namespace zc::stock
