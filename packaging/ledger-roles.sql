-- The rights of a role that records issued documents in the office's shared ledger, and
-- no more: it reads and appends; it can neither change nor delete an entry. The server's
-- own triggers refuse an entry that does not continue the chain, whoever adds it.
--
-- Run by the owner of the ledger's tables (the role that recorded first, which made
-- them), in the ledger's database, naming the recording role:
--
--   psql -d perido -v role=keiri -f ledger-roles.sql
--
-- The role itself is made beforehand (CREATE ROLE keiri LOGIN ...).

\set ON_ERROR_STOP on

REVOKE ALL ON ledger_meta, ledger_entries, ledger_documents, ledger_shared_files, ledger_document_pages,
  ledger_items, ledger_customers, ledger_number_patterns, ledger_number_counters FROM :"role";
GRANT SELECT ON ledger_meta TO :"role";
GRANT SELECT, INSERT ON ledger_entries, ledger_documents, ledger_shared_files, ledger_document_pages
  TO :"role";
-- The items (品目) and customers (取引先) are the office's lists, not a record of what was
-- issued: they are added, changed and retired (never deleted, as documents name them).
GRANT SELECT, INSERT, UPDATE ON ledger_items, ledger_customers TO :"role";
-- The patterns of 伝票番号 are the office's settings; the counters go up as numbers are
-- taken (under the lock the entries are added under).
GRANT SELECT, INSERT, UPDATE ON ledger_number_patterns, ledger_number_counters TO :"role";
