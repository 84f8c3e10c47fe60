<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="events" tilewidth="16" tileheight="16" tilecount="9" columns="8">
 <image source="events.png" width="128" height="32"/>
 <tile id="0">
  <properties>
   <property name="core" value="start"/>
  </properties>
 </tile>
 <tile id="1">
  <properties>
   <property name="core" value="start2"/>
  </properties>
 </tile>
 <tile id="2">
  <properties>
   <property name="effect" value="torch"/>
  </properties>
 </tile>
 <tile id="3">
  <properties>
   <property name="effect" value="drool"/>
  </properties>
 </tile>
 <tile id="4">
  <properties>
   <property name="effect" value="candles"/>
  </properties>
 </tile>
 <tile id="5">
  <properties>
   <property name="effect" value="eyes"/>
  </properties>
 </tile>
 <tile id="6">
  <properties>
   <property name="effect" value="potion"/>
   <property name="id" type="int" value="1"/>
  </properties>
 </tile>
 <tile id="7">
  <properties>
   <property name="effect" value="potion"/>
   <property name="id" type="int" value="2"/>
  </properties>
 </tile>
 <tile id="8">
  <properties>
   <property name="monster" value="zombie"/>
  </properties>
 </tile>
</tileset>
