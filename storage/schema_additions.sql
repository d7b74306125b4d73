-- Storage added after the first schema. orbilane-createdb gives a new database
-- all of it; `orbilane-createdb --atualizar` adds to an existing database what
-- it lacks, each addition in one transaction, and nothing when run again. The
-- first schema stays as it was: older copies of the program keep working on
-- an upgraded database. Each addition starts with a line "-- addition: NAME",
-- NAME being the table, index, trigger or exception whose presence says it
-- is there.

-- addition: LIXEIRA
-- The trash. A deleted task stays in TAREFAS, with its description and its
-- attachments (no second copy of their bytes), but belongs to nobody there:
-- USUARIO_ID and CADERNO_ID are null, so no list, count or notebook
-- deletion of any copy of the program sees it. Its owner, its notebook and
-- when it was deleted are kept here. Deleting the task for good takes its
-- attachments and this row with it (the foreign keys cascade).
CREATE TABLE LIXEIRA (
  TAREFA_ID     BIGINT NOT NULL,
  USUARIO_ID    BIGINT NOT NULL,
  CADERNO_ID    BIGINT,
  DATA_EXCLUSAO TIMESTAMP NOT NULL,
  CONSTRAINT PK_LIXEIRA PRIMARY KEY (TAREFA_ID),
  CONSTRAINT FK_LIXEIRA_TAREFA FOREIGN KEY (TAREFA_ID) REFERENCES TAREFAS (ID) ON DELETE CASCADE
);
CREATE INDEX IX_LIXEIRA_USUARIO ON LIXEIRA (USUARIO_ID, DATA_EXCLUSAO);

-- addition: IX_TAREFAS_PREVISTA
-- Reminders look up the tasks of one account falling due within a minute.
CREATE INDEX IX_TAREFAS_PREVISTA ON TAREFAS (USUARIO_ID, DATA_PREVISTA);

-- addition: UQ_USUARIO_LOGIN
-- One account per login, compared as sign-in compares it (the column's
-- collation, blanks at the end ignored): when two administrators create the
-- same login at the same moment, the engine refuses the second, which each
-- program's own check cannot see before the first commits. Logins already
-- shared must be renamed first; the upgrade step names them.
CREATE UNIQUE INDEX UQ_USUARIO_LOGIN ON USUARIO (LOGIN);

-- addition: E_CONTA_AUSENTE
-- What the engine says when a program writes for an account that was
-- removed or made inactive while its person was signed in (below).
CREATE EXCEPTION E_CONTA_AUSENTE 'A conta desta sessão foi removida ou desativada; nada foi gravado.';

-- addition: TG_TAREFAS_CONTA
-- Tasks and notebooks are refused to an account that was removed (no row
-- holds an ID the generator has handed out) or made inactive, so that a
-- program still signed in with it stores nothing nobody could reach. Checked
-- when a row is made or given to an account, and when a task changes other
-- than by its place in the order (renumbering many rows stays as cheap as it was).
CREATE TRIGGER TG_TAREFAS_CONTA FOR TAREFAS ACTIVE BEFORE INSERT OR UPDATE POSITION 0 AS
BEGIN
  IF (NEW.USUARIO_ID IS NOT NULL
      AND (INSERTING OR NEW.USUARIO_ID IS DISTINCT FROM OLD.USUARIO_ID OR NEW.ORDEM IS NOT DISTINCT FROM OLD.ORDEM)
      AND NOT EXISTS (SELECT 1 FROM USUARIO U WHERE U.ID = NEW.USUARIO_ID AND U.ATIVO = 1)
      AND (EXISTS (SELECT 1 FROM USUARIO U WHERE U.ID = NEW.USUARIO_ID)
           OR NEW.USUARIO_ID <= GEN_ID(GEN_ID_USUARIO, 0)))
  THEN EXCEPTION E_CONTA_AUSENTE; END;
CREATE TRIGGER TG_CADERNO_CONTA FOR CADERNO ACTIVE BEFORE INSERT OR UPDATE POSITION 0 AS
BEGIN
  IF (NEW.USUARIO_ID IS NOT NULL
      AND (INSERTING OR NEW.USUARIO_ID IS DISTINCT FROM OLD.USUARIO_ID OR NEW.NAME IS DISTINCT FROM OLD.NAME)
      AND NOT EXISTS (SELECT 1 FROM USUARIO U WHERE U.ID = NEW.USUARIO_ID AND U.ATIVO = 1)
      AND (EXISTS (SELECT 1 FROM USUARIO U WHERE U.ID = NEW.USUARIO_ID)
           OR NEW.USUARIO_ID <= GEN_ID(GEN_ID_USUARIO, 0)))
  THEN EXCEPTION E_CONTA_AUSENTE; END;
