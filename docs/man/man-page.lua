-- Makes a manual page of a manual written as Markdown: its first heading,
-- "name(8)", which --shift-heading-level-by=-1 makes the title, gives the
-- page's name and section as the man writer wants them.
function Meta(meta)
  local name, section = pandoc.utils.stringify(meta.title or ''):match('^(.+)%((%w+)%)$')
  if not name then
    error('the first heading of a manual is "name(section)"')
  end
  meta.title = name
  meta.section = section
  return meta
end
