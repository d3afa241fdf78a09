#pragma once
// The audit of an invoiced order against its fiscal record, run for each note of the SPED fiscal
// file: the order and its note exist and agree (header, total within a cent-level rounding, item
// fields), small differences are corrected in place, and what was found is listed. TAuditoriaSPED
// gathers the findings of every order of one file and writes them to "<file>_LOG.TXT"; critical
// findings stop the file unless the user may change the data.
//
// Corrections change stored data, so they are made only for a user with that permission; for any
// other user a difference that would be corrected is a critical finding instead.

#include <QString>
#include <QStringList>

#include <memory>

namespace zc::core {
class AppContext;
class Interaction;
}  // namespace zc::core

namespace zc::invoicing {

class TOcorrencia {
public:
    void Adiciona(const QString& linha) { fStringList << linha; }
    void Limpa() { fStringList.clear(); }
    int Quantidade() const { return int(fStringList.size()); }
    // All lines as one text, one per line.
    QString Texto() const { return fStringList.join(QLatin1Char('\n')); }
    void GetLinhas(QStringList& cStringList) const { cStringList << fStringList; }

private:
    QStringList fStringList;
};

class TAuditoriaPedido {
public:
    // ui shows the message box of Auditar(…, cExibeMensagem = true); may be null otherwise.
    explicit TAuditoriaPedido(core::AppContext& ctx, core::Interaction* ui = nullptr);

    void Auditar(int cNPED, bool cExibeMensagem, bool cPermissaoAlteracao);

    int NPED() const { return fNPED; }
    const TOcorrencia& ErrosCriticos() const { return fErrosCriticos; }
    const TOcorrencia& Ajustes() const { return fAjustes; }

private:
    struct Estado;
    void VerificaExistencia(Estado& e);
    void VerificaValores(Estado& e);
    void VerificaCabecalho(Estado& e);
    void VerificaItens(Estado& e);
    void critico(const QString& texto) { fErrosCriticos.Adiciona(fTextoPedido + texto); }
    // A correction made, or, without the permission to make it, a critical finding.
    bool ajuste(const QString& texto);

    core::AppContext& m_ctx;
    core::Interaction* m_ui;
    QString fTabelaMOV;
    TOcorrencia fErrosCriticos, fAjustes;
    int fNPED = 0;
    QString fTextoPedido;
    bool fExibeMensagem = false;
    bool fPermissaoAlteracao = false;
};

class TAuditoriaSPED {
public:
    TAuditoriaSPED(core::AppContext& ctx, bool cPermissaoAlteracao, core::Interaction* ui);

    void AuditaPedidoBlocoC(int cNPED);
    // Writes the log beside the SPED file (none when nothing was found) and tells whether the file
    // may be saved.
    bool gravaLog(const QString& arquivoSped);

    const QStringList& ErrosCriticos() const { return fErrosCriticos; }
    const QStringList& Ajustes() const { return fAjustes; }
    static QString ArquivoLog(const QString& arquivoSped);

private:
    std::unique_ptr<TAuditoriaPedido> fAuditoriaPedido;
    QStringList fErrosCriticos, fAjustes, fLogDeErro;
    bool fPermissaoAlteracao;
    core::Interaction* m_ui;
};

}  // namespace zc::invoicing
