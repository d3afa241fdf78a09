/*
 * Maps counter mode values to their session words and back through one fixed table of value–word
 * pairs, searched linearly in both directions. The words are UTF-8 literals converted to QString
 * at each comparison, so accented words such as "Orçamento" match only text carrying the same
 * accented characters. Unknown has no entry, so it is the fallback for unmatched words and maps
 * back to an empty word.
 */
#include "core/CounterModeWord.h"

#include <array>
#include <utility>

namespace zc::core {

namespace {

using M = CounterModeWord;
// Thirty-four initialisers fill the thirty-four slots, one per mode other than Unknown; adding a
// mode needs both a new pair and a larger array size.
const std::array<std::pair<M, const char*>, 34> kWords = {{
    {M::Venda, "Venda"},           {M::Pesq, "Pesq"},               {M::VendaEF, "Venda EF"},
    {M::Exame, "Exame"},           {M::Reserva, "Reserva"},         {M::Orcamento, "Orçamento"},
    {M::Pedido, "Pedido"},         {M::PedFilial, "Ped Filial"},    {M::TransfSaida, "Transf.Saída"},
    {M::RemDeposito, "Rem Depósito"}, {M::TrfEntrada, "Trf Entrada"}, {M::RetSimbDep, "Ret Simb Dep"},
    {M::RetDeposito, "Ret Depósito"}, {M::EnvioCongr, "Envio Congr"}, {M::Doacao, "Doação"},
    {M::Entrada, "Entrada"},       {M::Saida, "Saída"},             {M::DevVenda, "Dev.Venda"},
    {M::DevExame, "Dev.Exame"},    {M::DevSimbCsg, "DevSimbCsg"},   {M::DevSCsg, "Dev S Csg"},
    {M::DevCompra, "Dev.Compra"},  {M::DevConsig, "Dev.Consig"},    {M::CompraCsg, "Compra Csg"},
    {M::VendaExame, "Venda Exame"}, {M::VendaCgr, "Venda Cgr"},     {M::RetornoCgr, "Retorno Cgr"},
    {M::RemessaEF, "Remessa EF"},  {M::Compra, "Compra"},           {M::CompraSimb, "Compra Simb"},
    {M::NFPCompra, "NFP Compra"},  {M::ValeCompra, "Vale/Compra"},  {M::Consignacao, "Consignação"},
    {M::Complementar, "Complementar"},
}};

}  // namespace

// The match is exact and case-sensitive: "Ped Filial" gives PedFilial, while "ped filial" or
// "Venda " with a trailing space give Unknown.
CounterModeWord CounterModeWordOf(const QString& word) {
    for (const auto& [mode, text] : kWords)
        if (word == QString::fromUtf8(text)) return mode;
    return M::Unknown;
}

QString CounterModeWordText(CounterModeWord mode) {
    for (const auto& [m, text] : kWords)
        if (m == mode) return QString::fromUtf8(text);
    return {};
}

// Six modes count as returns, exactly the Dev* values.
bool IsReturnModeWord(CounterModeWord mode) {
    switch (mode) {
    case M::DevVenda: case M::DevExame: case M::DevSimbCsg: case M::DevSCsg: case M::DevCompra: case M::DevConsig:
        return true;
    default:
        return false;
    }
}

}  // namespace zc::core
