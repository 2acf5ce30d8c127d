#include "ui/report/ReportEditCommands.h"

#include "core/report/RecordListModel.h"

#include <QCoreApplication>

QString recordCaption(const Record& record)
{
    const QString name = record.text(RecordField::StoneName).trimmed();
    if (!name.isEmpty())
        return name;
    const QString shape = record.text(RecordField::Shape).trimmed();
    return shape.isEmpty() ? QCoreApplication::translate("ReportEditCommands", "record") : shape;
}

AddRecordCommand::AddRecordCommand(RecordListModel& model, RecordPtr record)
    : m_model(model), m_record(std::move(record))
{
    setText(
        QCoreApplication::translate("ReportEditCommands", "Add %1").arg(recordCaption(*m_record)));
}

void AddRecordCommand::redo()
{
    m_row = m_model.rowCount();
    m_model.appendRecord(m_record);
}

void AddRecordCommand::undo()
{
    m_model.removeRecordAt(m_row);
}

RemoveRecordCommand::RemoveRecordCommand(RecordListModel& model, int row)
    : m_model(model), m_record(model.recordAt(row)), m_row(row)
{
    setText(QCoreApplication::translate("ReportEditCommands", "Remove %1 (row %2)")
                .arg(m_record ? recordCaption(*m_record) : QString())
                .arg(row + 1));
}

void RemoveRecordCommand::redo()
{
    m_model.removeRecordAt(m_row);
}

void RemoveRecordCommand::undo()
{
    m_model.insertRecord(m_row, m_record);
}

ReplaceReportCommand::ReplaceReportCommand(RecordListModel& model, const QString& heading,
                                           const QList<RecordPtr>& records, const QString& text,
                                           bool saved)
    : QUndoCommand(text), m_model(model), m_heading(heading), m_records(records), m_saved(saved),
      m_oldHeading(model.heading()), m_oldRecords(model.recordList()), m_oldDirty(model.isDirty())
{
}

void ReplaceReportCommand::redo()
{
    m_model.setHeading(m_heading);
    m_model.replaceAll(m_records, m_saved);
}

void ReplaceReportCommand::undo()
{
    m_model.setHeading(m_oldHeading);
    m_model.replaceAll(m_oldRecords, !m_oldDirty);
}
