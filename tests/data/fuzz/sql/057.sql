select	id
  from "PEOPLE.DBF"
 where	id=4;