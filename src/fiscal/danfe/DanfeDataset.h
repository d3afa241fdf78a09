#pragma once
// The named, typed in-memory tables the template DANFE prints from: each has a fixed list of fields
// (text of a maximum length, float, integer, Boolean, date-time, blob, picture); a text longer than its
// field is cut to the field's size, a field the fill does not set stays null. Field names are matched
// without regard to case.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace zc::fiscal::danfe {

enum class TipoCampo { Texto, Float, Inteiro, Booleano, DataHora, Blob, Grafico };

struct CampoDef {
    QString nome;
    TipoCampo tipo = TipoCampo::Texto;
    int tamanho = 0;  // texts only
};

class TDanfeTabela {
public:
    explicit TDanfeTabela(QString nome = {}) : Nome(std::move(nome)) {}

    QString Nome;

    void DefinirCampos(std::vector<CampoDef> campos) { m_campos = std::move(campos); }
    void LimparDefinicoes() { m_campos.clear(); }
    const std::vector<CampoDef>& Campos() const { return m_campos; }
    QStringList NomesDosCampos() const;
    int IndiceDoCampo(const QString& nome) const;  // -1 when absent

    // Closes and opens again empty, with the same definitions.
    void Esvaziar();
    void Fechar() { m_aberta = false; m_linhas.clear(); m_pendente.clear(); }
    void Abrir() { m_aberta = true; }
    bool Aberta() const { return m_aberta; }

    // Starts a row; Set writes into it; Post keeps it, Cancel drops it.
    void Append();
    void Set(const QString& campo, const QVariant& valor);
    void Post();
    void Cancel() { m_pendente.clear(); m_editando = false; }

    int RecordCount() const { return int(m_linhas.size()); }
    QVariant Valor(int linha, const QString& campo) const;
    QString Texto(int linha, const QString& campo) const { return Valor(linha, campo).toString(); }
    bool IsNull(int linha, const QString& campo) const { return Valor(linha, campo).isNull(); }
    // First row, for one-row tables.
    QVariant operator[](const QString& campo) const { return Valor(0, campo); }

private:
    std::vector<CampoDef> m_campos;
    std::vector<std::vector<QVariant>> m_linhas;
    std::vector<QVariant> m_pendente;
    bool m_editando = false;
    bool m_aberta = false;
};

// The eighteen tables, in the order the engine registers them with the report.
struct TDanfeDatasets {
    TDanfeDatasets();

    TDanfeTabela Identificacao{QStringLiteral("Identificacao")};
    TDanfeTabela Emitente{QStringLiteral("Emitente")};
    TDanfeTabela Destinatario{QStringLiteral("Destinatario")};
    TDanfeTabela DadosProdutos{QStringLiteral("DadosProdutos")};
    TDanfeTabela CalculoImposto{QStringLiteral("CalculoImposto")};
    TDanfeTabela Transportador{QStringLiteral("Transportador")};
    TDanfeTabela Veiculo{QStringLiteral("Veiculo")};
    TDanfeTabela Volumes{QStringLiteral("Volumes")};
    TDanfeTabela Eventos{QStringLiteral("Eventos")};
    TDanfeTabela ISSQN{QStringLiteral("ISSQN")};
    TDanfeTabela Fatura{QStringLiteral("Fatura")};
    TDanfeTabela LocalRetirada{QStringLiteral("LocalRetirada")};
    TDanfeTabela LocalEntrega{QStringLiteral("LocalEntrega")};
    TDanfeTabela InformacoesAdicionais{QStringLiteral("InformacoesAdicionais")};
    TDanfeTabela Pagamento{QStringLiteral("Pagamento")};
    TDanfeTabela Parametros{QStringLiteral("Parametros")};
    TDanfeTabela Duplicatas{QStringLiteral("Duplicatas")};
    TDanfeTabela Inutilizacao{QStringLiteral("Inutilizacao")};

    // In registration order.
    std::vector<TDanfeTabela*> Todas();
    TDanfeTabela* PorNome(const QString& nome);

    static std::vector<CampoDef> CamposEventos();
    static std::vector<CampoDef> CamposInutilizacao();
};

}  // namespace zc::fiscal::danfe
