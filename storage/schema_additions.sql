-- Storage added after the first schema. orbilane-createdb gives a new database
-- all of it; `orbilane-createdb --atualizar` adds to an existing database what
-- it lacks, each addition in one transaction, and nothing when run again. The
-- first schema stays as it was: older copies of the program keep working on
-- an upgraded database. Each addition starts with a line "-- addition: NAME",
-- NAME being the table or index whose presence says it is there.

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
