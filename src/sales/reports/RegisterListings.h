#pragma once
// Register listings: the parties a seller attends with their last quote and sale, the publishers with
// their terms and last purchase, and the plain listings of customers, publishers, specialities,
// statuses and sellers (with their commission bands).

#include "platform/report/RowSet.h"

namespace zc::core { class AppContext; }

namespace zc::sales {

enum class Activity { Ambos, Ativos, Inativos };

// codigo, nome, contato, telres, endereco, bairro, cidade, estado, cep, ultorc, ultvenda
report::RowSet CustomersOfSeller(core::AppContext& ctx, const QString& seller, Activity a);
// codigo, nome, distrib, descn, fpg, condpg, fatmin, ultcompra; the supplier filter applies to codes of
// six or more places.
report::RowSet PublisherList(core::AppContext& ctx, const QString& supplier, Activity a);

enum class Register { Clientes, Editoras, Especialidades, Status, Vendedores };
enum class PublisherStatus { Todas, Distribuidas, Comercializadas, NaoComercializadas };
// codigo, nome and the third column "valor" (home phone, discount or commission; null otherwise).
// byName orders by name instead of code.
report::RowSet RegisterRows(core::AppContext& ctx, Register r, bool byName, PublisherStatus status = PublisherStatus::Todas);
// codigo, nome, tipo ("E" publisher, "S" section), geral, grupo, nomegrupo, descmin, descmax, comissao.
report::RowSet SellerCommissionRows(core::AppContext& ctx, bool byName);

}  // namespace zc::sales
