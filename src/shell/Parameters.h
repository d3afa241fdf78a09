#pragma once
// Company parameters (the branch's empresa row, its own party row and its accountant row) and machine
// parameters (this workstation's cfg row). Secrets (SMTP and FTP passwords, certificate password, CSC)
// are sealed with the installation key and never handed back to a screen: a screen learns only whether
// one is stored, and writes one only when the user typed a new value.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace zc::core { class AppContext; }

namespace zc::shell {

class FtpClient;

// Values of one row by lower-case column name.
using RowValues = QVariantMap;

// A company CNPJ: 14 digits (punctuation aside) with matching check digits, not all one digit.
bool IsPlausibleCnpj(const QString& text);

struct ParamResult {
    bool ok = false;
    QString message;
    QString field;   // column to focus
    static ParamResult fail(const QString& m, const QString& f = QString()) { return {false, m, f}; }
};

struct CompanyParams {
    bool isNew = true;           // no company row for the branch yet
    RowValues empresa;           // secrets left out
    RowValues contador;
    QSet<QString> storedSecrets; // secret columns that hold a value
};

struct CompanySaveInput {
    RowValues empresa;           // filial included; secrets are ignored here
    RowValues contador;
    QHash<QString, QString> newSecrets;  // only the secrets the user typed
};

struct MachineParams {
    bool isNew = true;
    RowValues cfg;
    QSet<QString> storedSecrets;
};

struct MachineSaveInput {
    RowValues cfg;
    QHash<QString, QString> newSecrets;
    // The consumer-sale print model chosen: "Cupom - Impr Direta", "Cupom - Impr Windows",
    // "A4 - Deskjet/Laser" (decides which printer columns are kept).
    QString modeloConsumidor;
};

// An imprint: a supplier code that is one of the company's own imprints.
struct Selo {
    QString codigo;
    QString nome;
};

// One line of the paper-invoice print layout.
struct SetupNFRow {
    int item = 0;
    QString codigo;
    QString nome;
    int linha = 0;
    int coluna = 0;
    int tamanho = 0;
    bool imp = false;
};

struct CodeName {
    QString codigo;
    QString nome;
};

class Parameters {
public:
    explicit Parameters(core::AppContext& ctx) : m_ctx(ctx) {}

    static const QStringList& companySecrets();   // senha, senhaftp, senhaftp_site
    static const QStringList& machineSecrets();   // senha_cert, csc

    CompanyParams loadCompany(const QString& filial) const;
    // Required fields for NF-e users, then the accountant row, the branch party row (inserted when the
    // branch has none, never another branch's) and the company row, in one transaction. The session's
    // branch becomes the saved one.
    ParamResult saveCompany(const CompanySaveInput& in);

    // This machine's row for the session's branch; print defaults when none were saved yet.
    MachineParams loadMachine() const;
    // Cash number and consumer-sale checks, then the row (created when missing; HDSERV never touched)
    // and the session's machine fields.
    ParamResult saveMachine(const MachineSaveInput& in);

    // A stored secret in clear, for the services that use it (never for a screen).
    QString companySecret(const QString& filial, const QString& column) const;
    QString machineSecret(const QString& column) const;

    // "Ambiente: ..." label of the NF-e tab.
    QString ambienteLabel(const QString& filial) const;
    // Municipalities of a state, for the city box ("Digite um estado válido." when none).
    QList<QPair<int, QString>> municipios(const QString& uf) const;

    // Sends the e-mail letterhead: remote name = installation code (+ branch in multi-branch mode) +
    // the last four characters of the local file name. Returns the message for the user.
    QString uploadTimbreWeb(FtpClient& ftp, const QString& localFile) const;
    QString timbreWebRemoteName(const QString& localFile) const;

    // Imprints ("Selos"), saved at once by their own OK. A code typed empty posts nothing (ok false,
    // no message); the name is the supplier's when the code names one.
    QList<Selo> selos() const;
    QString nomeFornecedor(const QString& codigo) const;
    ParamResult saveSelo(const QString& original, const QString& codigo);
    void removeSelo(const QString& codigo);

    // Choices of the company row: schools for INSTITUICAO, branch party rows for EMATRIZ.
    QList<CodeName> escolas() const;
    QList<CodeName> matrizes() const;

    // The paper-invoice print layout, by item; saving rewrites the given rows in one transaction.
    QList<SetupNFRow> setupNF() const;
    void saveSetupNF(const QList<SetupNFRow>& rows);

private:
    QString seal(const QString& plain) const;
    QString unseal(const QString& stored) const;
    core::AppContext& m_ctx;
};

}  // namespace zc::shell
