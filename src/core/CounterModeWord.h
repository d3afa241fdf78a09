#pragma once
// The mode words the menus hand to the counter form, as a typed value. The word stays the session's
// text (openers of other subsystems write it); the form and its services decide by the value.

#include <QString>

namespace zc::core {

enum class CounterModeWord {
    Venda, Pesq, VendaEF, Exame, Reserva, Orcamento, Pedido, PedFilial, TransfSaida, RemDeposito, TrfEntrada,
    RetSimbDep, RetDeposito, EnvioCongr, Doacao, Entrada, Saida, DevVenda, DevExame, DevSimbCsg, DevSCsg,
    DevCompra, DevConsig, CompraCsg, VendaExame, VendaCgr, RetornoCgr, RemessaEF, Compra, CompraSimb,
    NFPCompra, ValeCompra, Consignacao, Complementar,
    Unknown
};

// The value of a session mode word; Unknown for a word no mode names.
CounterModeWord CounterModeWordOf(const QString& word);
// The word of a value (empty for Unknown).
QString CounterModeWordText(CounterModeWord mode);
// Returns of every kind: the words that begin with "Dev".
bool IsReturnModeWord(CounterModeWord mode);

}  // namespace zc::core
