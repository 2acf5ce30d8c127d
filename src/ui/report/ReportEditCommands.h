#pragma once

#include "core/report/Record.h"

#include <QList>
#include <QString>
#include <QUndoCommand>

class RecordListModel;

// The undoable edits of the report. Each holds the records it took away, so that Undo puts the
// same records back where they were.

class AddRecordCommand : public QUndoCommand
{
public:
    AddRecordCommand(RecordListModel& model, RecordPtr record);
    void redo() override;
    void undo() override;

private:
    RecordListModel& m_model;
    RecordPtr m_record;
    int m_row = -1;
};

class RemoveRecordCommand : public QUndoCommand
{
public:
    RemoveRecordCommand(RecordListModel& model, int row);
    void redo() override;
    void undo() override;

    const RecordPtr& record() const { return m_record; }

private:
    RecordListModel& m_model;
    RecordPtr m_record;
    int m_row;
};

// The whole report replaced: cleared (empty heading, no records), imported from a file, or the
// records restored after a crash discarded. `saved`: the new records are all in a file as they
// are (false for a file read with skipped lines: saving over it would lose them).
class ReplaceReportCommand : public QUndoCommand
{
public:
    ReplaceReportCommand(RecordListModel& model, const QString& heading,
                         const QList<RecordPtr>& records, const QString& text, bool saved = true);
    void redo() override;
    void undo() override;

private:
    RecordListModel& m_model;
    QString m_heading;
    QList<RecordPtr> m_records;
    bool m_saved;
    QString m_oldHeading;
    QList<RecordPtr> m_oldRecords;
    bool m_oldDirty;
};

// How a record is named in the Undo and Redo texts: its stone name, else its shape.
QString recordCaption(const Record& record);
