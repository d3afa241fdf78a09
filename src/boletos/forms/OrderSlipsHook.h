#pragma once
// Entry of the slips of a saved order, for the screens that save orders with slip instalments (the
// counter form after "Deseja imprimir o(s) Boleto(s)?", the later-invoice form): opens the slip screen
// on the order with its search fields locked and every open slip receivable of the order marked, and
// returns when the user closes it.

class QWidget;

namespace zc::core { class AppContext; }

namespace zc::boletos {

void ShowOrderSlips(core::AppContext& ctx, QWidget* parent, int nped);

}  // namespace zc::boletos
